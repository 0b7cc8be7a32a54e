// A sample-based hit of a variable-size signal, packed column after column at the front of its
// buffer, put back at its own indices of the largest size, with zeros beyond.
#include <engine/variable_size_hits.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(UnpackToCorner, EachElementGoesToItsOwnIndices) {
  struct Case {
    const char *what;
    std::vector<int32_t> current, largest;
    std::vector<unsigned char> packed, corner;
  };
  const Case cases[] = {
      {"a column of a 3 x 2 matrix", {2, 1}, {3, 2}, {1, 2}, {1, 2, 0, 0, 0, 0}},
      {"a row of a 3 x 2 matrix", {1, 2}, {3, 2}, {1, 2}, {1, 0, 0, 2, 0, 0}},
      {"2 x 2 of 3 x 2", {2, 2}, {3, 2}, {1, 2, 3, 4}, {1, 2, 0, 3, 4, 0}},
      {"the whole matrix", {3, 2}, {3, 2}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {"no rows", {0, 2}, {3, 2}, {}, {0, 0, 0, 0, 0, 0}},
      {"a vector", {2}, {4}, {1, 2}, {1, 2, 0, 0}},
      {"1 x 2 x 2 of 2 x 2 x 2", {1, 2, 2}, {2, 2, 2}, {1, 2, 3, 4}, {1, 0, 2, 0, 3, 0, 4, 0}},
      // More rows than the largest: the largest, so nothing outside the buffers is touched.
      {"rows beyond the largest", {4, 1}, {3, 2}, {1, 2, 3, 9}, {1, 2, 3, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> out(c.corner.size(), 0xee);  // stale bytes of an earlier hit
    engine::unpackToCorner(c.packed.data(), c.current, c.largest, 1, out.data());
    EXPECT_EQ(out, c.corner);
  }
}

TEST(UnpackToCorner, KeepsTheBytesOfAnElementTogether) {
  const std::vector<unsigned char> packed{1, 2, 3, 4};  // two 2-byte elements of a 1 x 2 hit
  std::vector<unsigned char> out(8, 0xee);
  engine::unpackToCorner(packed.data(), {1, 2}, {2, 2}, 2, out.data());
  EXPECT_EQ(out, (std::vector<unsigned char>{1, 2, 0, 0, 3, 4, 0, 0}));
}

}  // namespace
