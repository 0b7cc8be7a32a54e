// The conversion-cycle tables against their exact integer definitions (including factors whose
// products pass 2^31), the worked examples, and the invariants the kernels rely on.
#include <gtest/gtest.h>

#include <vector>

#include "polyphase_tables.h"

namespace {

using firsrc::makePolyphaseTables;
using V = std::vector<int32_t>;

struct Example {
  int L, M;
  V selector, start, stop, index;
};

TEST(PolyphaseTables, WorkedExamples) {
  const Example examples[] = {
      {3, 2, {0, 2, 1}, {0, 2}, {2, 3}, {0, 0, 1}},
      {2, 3, {0, 1}, {0, 1, 2}, {1, 2, 2}, {0, 1}},
      {4, 6, {0, 2, 0, 2}, {0, 1, 2, 2, 3, 4}, {1, 2, 2, 3, 4, 4}, {0, 1, 3, 4}},
      {5, 3, {0, 3, 1, 4, 2}, {0, 2, 4}, {2, 4, 5}, {0, 0, 1, 1, 2}},
      {1, 1, {0}, {0}, {1}, {0}},
      {1, 4, {0}, {0, 1, 1, 1}, {1, 1, 1, 1}, {0}},
      {4, 1, {0, 1, 2, 3}, {0}, {4}, {0, 0, 0, 0}},
  };
  for (const Example &e : examples) {
    const auto t = makePolyphaseTables(e.L, e.M);
    EXPECT_EQ(t.polyphaseSelector, e.selector) << e.L << "/" << e.M;
    EXPECT_EQ(t.startIdx, e.start) << e.L << "/" << e.M;
    EXPECT_EQ(t.stopIdx, e.stop) << e.L << "/" << e.M;
    EXPECT_EQ(t.indexSelector, e.index) << e.L << "/" << e.M;
  }
}

// Exact definitions, in 128-bit arithmetic.
void expectExact(int L, int M) {
  const auto t = makePolyphaseTables(L, M);
  ASSERT_EQ(t.polyphaseSelector.size(), static_cast<size_t>(L));
  ASSERT_EQ(t.startIdx.size(), static_cast<size_t>(M));
  for (__int128 k = 0; k < L; ++k) {
    ASSERT_EQ(t.polyphaseSelector[k], static_cast<int32_t>(k * M % L)) << L << "/" << M << " k " << int(k);
    ASSERT_EQ(t.indexSelector[k], static_cast<int32_t>(k * M / L)) << L << "/" << M << " k " << int(k);
  }
  for (__int128 a = 0; a < M; ++a) {
    ASSERT_EQ(t.startIdx[a], static_cast<int32_t>((a * L + M - 1) / M)) << L << "/" << M << " a " << int(a);
    ASSERT_EQ(t.stopIdx[a], static_cast<int32_t>(((a + 1) * L + M - 1) / M)) << L << "/" << M << " a " << int(a);
  }
}

TEST(PolyphaseTables, ExactForEveryPairUpTo24AndLargeFactors) {
  for (int L = 1; L <= 24; ++L)
    for (int M = 1; M <= 24; ++M) expectExact(L, M);
  expectExact(3, (1 << 20) + 1);
  expectExact((1 << 20) + 7, 3);
  expectExact(46349, 46351);  // L * M above 2^31
}

TEST(PolyphaseTables, OutputCountsFollowTheCyclePosition) {
  const auto t = makePolyphaseTables(2, 3);
  EXPECT_EQ(firsrc::outputCount(t.startIdx.data(), t.stopIdx.data(), 3, 0, 6), 4);
  EXPECT_EQ(firsrc::outputCount(t.startIdx.data(), t.stopIdx.data(), 3, 0, 4), 3);
  EXPECT_EQ(firsrc::outputCount(t.startIdx.data(), t.stopIdx.data(), 3, 2, 1), 0);
  EXPECT_EQ(firsrc::outputCount(t.startIdx.data(), t.stopIdx.data(), 3, 2, 2), 1);
}

}  // namespace
