#include <qy_fixed_point.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

qy::FixedPointValue value(bool isSigned, int wordLength, std::vector<unsigned char> bytes, qySize n) {
  qy::FixedPointValue v;
  v.type = {isSigned, wordLength, 0};
  v.dims = {n, 1};
  v.bytes = std::move(bytes);
  return v;
}

TEST(QyFixedPoint, StoredIntegersMustBeExtendedAsTheirTypeSays) {
  struct Case {
    bool isSigned;
    int wordLength;
    std::vector<unsigned char> bytes;
    bool ok;
  } cases[] = {
      {true, 12, {0xff, 0x07}, true},    // 2047
      {true, 12, {0x00, 0xf8}, true},    // -2048, sign-extended
      {true, 12, {0x00, 0x08}, false},   // 2048: past the word
      {true, 12, {0xff, 0x0f}, false},   // -1 without its extension
      {false, 12, {0xff, 0x0f}, true},   // 4095
      {false, 12, {0x00, 0x10}, false},  // 4096
      {true, 16, {0x00, 0x80}, true},    // the container's own width: any bits
      {false, 1, {0x01}, true},
      {false, 1, {0x02}, false},
  };
  for (const Case &c : cases) {
    qy::FixedPointValue v = value(c.isSigned, c.wordLength, c.bytes, 1);
    EXPECT_EQ(v.problem().empty(), c.ok) << c.wordLength << " " << int(c.bytes.back());
  }
  EXPECT_FALSE(value(true, 12, {0, 0, 0}, 1).problem().empty());  // bytes do not fill the shape
  EXPECT_FALSE(value(true, 0, {0}, 1).problem().empty());
  EXPECT_THROW(qy::createFixedPointArray(value(true, 12, {0x00, 0x08}, 1)), std::invalid_argument);
}

TEST(QyFixedPoint, ExtendingKeepsTheLowWordBits) {
  qy::FixedPointValue v = value(true, 12, {0x00, 0x08, 0xff, 0x17, 0x34, 0x12}, 3);
  qy::extendStoredIntegers(v);
  EXPECT_EQ(v.bytes, (std::vector<unsigned char>{0x00, 0xf8, 0xff, 0x07, 0x34, 0x02}));
  qy::FixedPointValue wide = value(true, 100, std::vector<unsigned char>(16, 0xff), 1);
  wide.bytes[12] = 0x07;  // bit 99 clear: a positive value with garbage above it
  qy::extendStoredIntegers(wide);
  EXPECT_EQ(wide.bytes[12], 0x07);
  EXPECT_EQ(wide.bytes[13], 0x00);
  EXPECT_TRUE(wide.problem().empty());
}

TEST(QyFixedPoint, ArraysHoldTheirValueAndCopyIt) {
  qy::ArrayPtr a(qy::createFixedPointArray(value(false, 8, {1, 2, 3}, 3)));
  ASSERT_TRUE(a);
  EXPECT_EQ(qyGetClassID(a.get()), qyOBJECT_CLASS);
  EXPECT_STREQ(qyGetClassName(a.get()), qy::kFixedPointClassName);
  qy::ArrayPtr copy(qyDuplicateArray(a.get()));
  auto v = qy::fixedPointValue(copy.get());
  ASSERT_TRUE(v);
  EXPECT_EQ(v->bytes, (std::vector<unsigned char>{1, 2, 3}));
  EXPECT_EQ(v->numberOfElements(), 3);
  qy::ArrayPtr numeric(qyCreateDoubleScalar(1.0));
  EXPECT_FALSE(qy::fixedPointValue(numeric.get()));
  EXPECT_FALSE(qy::fixedPointValue(nullptr));
}

}  // namespace
