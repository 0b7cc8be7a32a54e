// The interpolator's frame kernel with its vector body against the loop alone, outputs and tap
// delay lines bit for bit: phase counts that fill whole and partial groups of four, frames
// around the vector block (16 doubles, 32 floats) and shorter than the tap delay line, odd
// channel counts, state carried over steps, and negative-zero products.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "kernels/upfir_kernels.h"

namespace firinterp {
namespace {

// Bit equality (memcmp is not handed the null data of an empty vector).
template <class T>
bool sameBits(const std::vector<T> &a, const std::vector<T> &b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <class T>
void expectEqual(int F, int C, int L, int P, bool negativeZeros) {
  std::mt19937 g(F * 131 + P * 7 + L);
  std::uniform_real_distribution<T> u(-1, 1);
  std::vector<T> h(static_cast<size_t>(L) * P);
  for (size_t i = 0; i < h.size(); ++i) h[i] = negativeZeros ? (i % 2 ? T(-0.0) : T(-0.5)) : u(g);
  std::vector<T> d1(static_cast<size_t>(C) * (P - 1)), d2(d1.size());
  std::vector<T> y1(static_cast<size_t>(C) * F * L), y2(y1.size());
  for (int step = 0; step < 3; ++step) {
    std::vector<T> x(static_cast<size_t>(C) * F);
    for (auto &v : x) v = negativeZeros ? T(0) : u(g);
    upFIRFrameLoop<T, T, T, false>(F, C, L, P, x.data(), d1.data(), h.data(), y1.data());
    upFIRFrameLoop(F, C, L, P, x.data(), d2.data(), h.data(), y2.data());
    ASSERT_TRUE(sameBits(y1, y2))
        << "F " << F << " C " << C << " L " << L << " P " << P << " step " << step;
    ASSERT_TRUE(sameBits(d1, d2));
  }
}

TEST(InterpolatorFrameKernel, VectorBodyEqualsTheLoop) {
  struct Shape {
    int F, C, L, P;
  } shapes[] = {{4096, 3, 4, 16}, {100, 1, 1, 5},  {47, 2, 2, 1},  {33, 3, 3, 9},   {200, 1, 5, 16},
                {65, 2, 6, 7},    {129, 1, 8, 3},  {10, 3, 4, 16}, {16, 1, 4, 1},   {31, 2, 7, 30},
                {1000, 5, 9, 2},  {17, 1, 4, 17}};
  for (const Shape &s : shapes)
    for (bool zeros : {false, true}) {
      expectEqual<double>(s.F, s.C, s.L, s.P, zeros);
      expectEqual<float>(s.F, s.C, s.L, s.P, zeros);
    }
}

// Complex data under real taps (part by part through the vector body) and real data under
// complex taps (two real filters) against the loop alone: infinities, a NaN and negative zeros in
// the inputs (in one part at a time), which a full complex product would carry into the other
// part. The NaN is the processor's default one, so that its bits do not depend on which of two
// NaN operands an addition passes on.
template <class T, bool ComplexTaps>
void expectComplexEqual(int F, int C, int L, int P) {
  using Z = firdecim::Complex<T>;
  using In = std::conditional_t<ComplexTaps, T, Z>;
  using Coef = std::conditional_t<ComplexTaps, Z, T>;
  std::mt19937 g(F * 131 + P * 7 + L);
  std::uniform_real_distribution<T> u(-1, 1);
  auto random = [&](auto &v) {
    if constexpr (std::is_floating_point_v<std::remove_reference_t<decltype(v)>>) v = u(g);
    else v = {u(g), u(g)};
  };
  const T specials[] = {std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::quiet_NaN(), T(-0.0),
                        -std::numeric_limits<T>::infinity()};
  std::vector<Coef> h(static_cast<size_t>(L) * P);
  for (auto &v : h) random(v);
  std::vector<In> d1(static_cast<size_t>(C) * (P - 1)), d2(d1.size());
  std::vector<Z> y1(static_cast<size_t>(C) * F * L), y2(y1.size());
  for (int step = 0; step < 3; ++step) {
    std::vector<In> x(static_cast<size_t>(C) * F);
    for (auto &v : x) random(v);
    for (int i = 0; i < 4; ++i) {
      In &v = x[(static_cast<size_t>(i) * 613 + step) % x.size()];
      if constexpr (ComplexTaps) v = specials[(i + step) % 4];
      else (i % 2 ? v.im : v.re) = specials[(i + step) % 4];
    }
    upFIRFrameLoop<In, Coef, Z, false>(F, C, L, P, x.data(), d1.data(), h.data(), y1.data());
    upFIRFrameLoop(F, C, L, P, x.data(), d2.data(), h.data(), y2.data());
    ASSERT_TRUE(sameBits(y1, y2)) << "F " << F << " C " << C << " L " << L << " P " << P << " step " << step
                                  << " complex taps " << ComplexTaps;
    ASSERT_TRUE(sameBits(d1, d2));
  }
}

TEST(InterpolatorFrameKernel, ComplexPartsEqualTheLoop) {
  // F, C, L, P: frames longer and shorter than the tap delay line, one-tap phases.
  const int shapes[][4] = {{4096, 3, 4, 16}, {33, 3, 3, 9}, {200, 1, 5, 16}, {10, 3, 4, 16}, {47, 2, 2, 1},
                           {17, 1, 4, 17}};
  for (const auto &s : shapes) {
    expectComplexEqual<double, false>(s[0], s[1], s[2], s[3]);
    expectComplexEqual<float, false>(s[0], s[1], s[2], s[3]);
    expectComplexEqual<double, true>(s[0], s[1], s[2], s[3]);
    expectComplexEqual<float, true>(s[0], s[1], s[2], s[3]);
  }
}

// The 256-bit form (processors without 512-bit vectors) gives the 512-bit form's bits, which
// the test above holds to the loop.
TEST(InterpolatorFrameKernel, The256BitFormEqualsThe512BitForm) {
  if (!__builtin_cpu_supports("avx512f")) GTEST_SKIP() << "no 512-bit vectors to compare with";
  std::mt19937 g(3);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int L : {1, 3, 4, 6, 8})
    for (int P : {1, 2, 16}) {
      const long long n = 200;
      std::vector<double> x(n + P), h(static_cast<size_t>(L) * P), y1(n * L, 7.0), y2(n * L, 7.0);
      std::vector<float> xf(x.size()), hf(h.size()), z1(y1.size(), 7.0f), z2(y1.size(), 7.0f);
      for (size_t i = 0; i < x.size(); ++i) xf[i] = static_cast<float>(x[i] = u(g));
      for (size_t i = 0; i < h.size(); ++i) hf[i] = static_cast<float>(h[i] = u(g));
      const long long d1 = phaselanes::allPhases512(x.data() + P, n, h.data(), P, L, y1.data());
      const long long d2 = phaselanes::allPhases256(x.data() + P, n, h.data(), P, L, y2.data());
      ASSERT_GT(d2, 0);
      const long long done = std::min(d1, d2);
      ASSERT_EQ(0, std::memcmp(y1.data(), y2.data(), done * L * sizeof(double))) << "L " << L << " P " << P;
      const long long f1 = phaselanes::allPhases512(xf.data() + P, n, hf.data(), P, L, z1.data());
      const long long f2 = phaselanes::allPhases256(xf.data() + P, n, hf.data(), P, L, z2.data());
      ASSERT_GT(f2, 0);
      ASSERT_EQ(0, std::memcmp(z1.data(), z2.data(), std::min(f1, f2) * L * sizeof(float))) << "L " << L << " P " << P;
    }
}

}  // namespace
}  // namespace firinterp
