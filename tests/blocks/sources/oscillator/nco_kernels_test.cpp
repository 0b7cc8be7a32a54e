// The oscillator's kernels on their own: the dither generator is of maximal length for every
// polynomial order, bit counts beyond 32 fold onto the low bits, and the table indices stay
// within the quarter wave for the largest half period, 2^31.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "kernels/nco_kernels.h"
#include "nco_params.h"

namespace {

using nco::kernels::cosineIndex;
using nco::kernels::drawDither;
using nco::kernels::sineIndex;

// One generator step as a map of states: linear over GF(2), so its columns are the images of the
// unit vectors.
using Matrix = std::array<uint32_t, 32>;  // column j = image of bit j

uint32_t apply(const Matrix &m, uint32_t v, int order) {
  uint32_t r = 0;
  for (int j = 0; j < order; ++j)
    if (v >> j & 1u) r ^= m[j];
  return r;
}
Matrix multiply(const Matrix &a, const Matrix &b, int order) {
  Matrix c{};
  for (int j = 0; j < order; ++j) c[j] = apply(a, b[j], order);
  return c;
}
Matrix power(Matrix m, uint64_t e, int order) {
  Matrix r{};
  for (int j = 0; j < order; ++j) r[j] = 1u << j;
  while (e) {
    if (e & 1) r = multiply(r, m, order);
    m = multiply(m, m, order);
    e >>= 1;
  }
  return r;
}
bool isIdentity(const Matrix &m, int order) {
  for (int j = 0; j < order; ++j)
    if (m[j] != (1u << j)) return false;
  return true;
}
std::vector<uint64_t> primeFactors(uint64_t n) {
  std::vector<uint64_t> f;
  for (uint64_t p = 2; p * p <= n; ++p)
    if (n % p == 0) {
      f.push_back(p);
      while (n % p == 0) n /= p;
    }
  if (n > 1) f.push_back(n);
  return f;
}

TEST(OscillatorDither, EveryOrderHasMaximalLength) {
  for (int order = 2; order <= 31; ++order) {
    const uint32_t pattern = nco::pnPolynomialBitPattern(order);
    Matrix step{};
    for (int j = 0; j < order; ++j) {
      uint32_t s = 1u << j;
      drawDither(s, pattern, order, 1);
      step[j] = s;
    }
    const uint64_t period = (uint64_t{1} << order) - 1;
    EXPECT_TRUE(isIdentity(power(step, period, order), order)) << "order " << order;
    for (uint64_t q : primeFactors(period))
      EXPECT_FALSE(isIdentity(power(step, period / q, order), order)) << "order " << order << " factor " << q;
  }
}

TEST(OscillatorDither, ShortOrdersVisitEveryNonZeroState) {
  for (int order = 2; order <= 16; ++order) {
    uint32_t s = 1;
    uint64_t n = 0;
    do {
      drawDither(s, nco::pnPolynomialBitPattern(order), order, 1);
      ++n;
    } while (s != 1 && n <= (uint64_t{1} << order));
    EXPECT_EQ(n, (uint64_t{1} << order) - 1) << "order " << order;
  }
}

TEST(OscillatorDither, PatternsOfTheTable) {
  EXPECT_EQ(nco::pnPolynomialBitPattern(2), 0x7u);
  EXPECT_EQ(nco::pnPolynomialBitPattern(8), 0x171u);
  EXPECT_EQ(nco::pnPolynomialBitPattern(30), 0x70000081u);
  EXPECT_EQ(nco::pnPolynomialBitPattern(31), 0x90000001u);
}

TEST(OscillatorDither, BitCountsBeyond32FoldOntoTheLowBits) {
  const uint32_t pattern = nco::pnPolynomialBitPattern(17);
  uint32_t s40 = 0x1234, s = 0x1234;
  const int32_t d40 = drawDither(s40, pattern, 17, 40);
  // The same 40 draws one at a time, bit r added at position r mod 32.
  uint32_t expected = 0;
  for (int r = 39; r >= 0; --r) expected += static_cast<uint32_t>(drawDither(s, pattern, 17, 1)) << (r % 32);
  EXPECT_EQ(static_cast<uint32_t>(d40), expected);
  EXPECT_EQ(s40, s);
}

TEST(OscillatorTable, IndicesForAHalfPeriodOf2To31) {
  const int64_t N = int64_t{1} << 31, Q = int64_t{1} << 30;
  struct Case {
    int64_t a, sine;
    bool sineNeg;
    int64_t cosine;
    bool cosineNeg;
  };
  const Case cases[] = {{0, 0, false, Q, false},         {Q, Q, false, 0, false},       {Q + 1, Q - 1, false, 1, true},
                        {N - 1, 1, false, Q - 1, true},  {-1, 1, true, Q - 1, false},   {-Q, Q, true, 0, false},
                        {-Q - 1, Q - 1, true, 1, true},  {-N, 0, true, Q, true}};
  for (const Case &c : cases) {
    const auto s = sineIndex(c.a, N, Q), co = cosineIndex(c.a, N, Q);
    EXPECT_EQ(s.index, c.sine) << c.a;
    EXPECT_EQ(s.negate, c.sineNeg) << c.a;
    EXPECT_EQ(co.index, c.cosine) << c.a;
    EXPECT_EQ(co.negate, c.cosineNeg) << c.a;
  }
}

TEST(OscillatorAccumulator, WrapsAtEveryContainerWidth) {
  using nco::kernels::FixedAccumulator;
  EXPECT_EQ(FixedAccumulator<int64_t>::wrap(uint64_t{127} + 1, 8), -128);
  EXPECT_EQ(FixedAccumulator<int64_t>::wrap(~uint64_t{0}, 33), -1);
  using W = FixedAccumulator<nco::kernels::s128>;
  const nco::kernels::u128 top = (nco::kernels::u128{1} << 127) - 1;
  EXPECT_TRUE(W::wrap(top + 1, 128) < 0);
  EXPECT_EQ(W::wrap(top + 1, 100), 0);
  EXPECT_EQ(W::wrap((nco::kernels::u128{1} << 99), 100), -(nco::kernels::s128{1} << 99));
}

}  // namespace
