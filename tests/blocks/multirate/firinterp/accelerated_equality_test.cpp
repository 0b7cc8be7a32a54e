// The accelerated interpolator against the plain frame loop, bit for bit: frames longer than
// the library's blocks, shorter than the tap delay line, and odd sizes; real and complex.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "accelerated_kernel.h"
#include "kernels/upfir_kernels.h"

namespace firinterp {
namespace {

template <class T>
T value(std::mt19937 &g) {
  std::uniform_real_distribution<double> u(-1, 1);
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(u(g));
  } else {
    using R = decltype(T{}.re);
    return T{static_cast<R>(u(g)), static_cast<R>(u(g))};
  }
}

template <class In, class Coef, class Out>
void expectEqual(int F, int C, int L, int P, int steps) {
  std::mt19937 g(F * 131 + P);
  std::vector<Coef> h(static_cast<size_t>(L) * P), flipped(h.size());
  for (auto &v : h) v = value<Coef>(g);
  std::vector<In> d1(static_cast<size_t>(C) * (P - 1)), d2(d1.size()), ctx(d1.size());
  std::vector<Out> y1(static_cast<size_t>(C) * F * L), y2(y1.size());
  int32_t grain = 0;
  halideTBBInit(&grain, C, true);
  for (int s = 0; s < steps; ++s) {
    std::vector<In> x(static_cast<size_t>(C) * F);
    for (auto &v : x) v = value<In>(g);
    upFIRFrameLoop<In, Coef, Out, false>(F, C, L, P, x.data(), d1.data(), h.data(), y1.data());
    upFIRHalideStep(F, C, L, P, x.data(), d2.data(), h.data(), flipped.data(), ctx.data(), y2.data(), 0, grain);
    ASSERT_EQ(0, std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(Out))) << "F " << F << " P " << P << " step " << s;
    ASSERT_EQ(0, std::memcmp(d1.data(), d2.data(), d1.size() * sizeof(In)));
  }
}

TEST(InterpolatorAcceleratedLibrary, EqualsThePlainFrameKernel) {
  using firdecim::Complex;
  // F, C, L, P: frames longer than the blocks, shorter than, equal to and one past the tap delay line.
  const int shapes[][4] = {{3000, 3, 4, 16}, {1, 2, 3, 25}, {7, 2, 5, 12}, {64, 1, 2, 2}, {1025, 2, 3, 40},
                           {15, 2, 4, 16}, {16, 3, 4, 16}};
  for (const auto &s : shapes) {
    expectEqual<double, double, double>(s[0], s[1], s[2], s[3], 3);
    expectEqual<float, float, float>(s[0], s[1], s[2], s[3], 2);
    expectEqual<Complex<double>, double, Complex<double>>(s[0], s[1], s[2], s[3], 2);
    expectEqual<float, Complex<float>, Complex<float>>(s[0], s[1], s[2], s[3], 2);
    expectEqual<Complex<float>, Complex<float>, Complex<float>>(s[0], s[1], s[2], s[3], 2);
  }
}

// The vector-primitive frame kernel against the plain loop, outputs and tap delay lines bit for
// bit; `zeros` feeds zero inputs to negative coefficients, whose products are all -0.
template <class In, class Coef, class Out>
void expectIppEqual(int F, int C, int L, int P, int steps, bool zeros) {
  std::mt19937 g(F * 17 + P);
  std::vector<Coef> h(static_cast<size_t>(L) * P);
  for (auto &v : h) v = zeros ? Coef{} : value<Coef>(g);
  if (zeros) {
    for (auto &v : h) {
      if constexpr (std::is_floating_point_v<Coef>) v = -0.5f;
      else v = Coef{-0.5f, -0.25f};
    }
  }
  std::vector<In> d1(static_cast<size_t>(C) * (P - 1)), d2(d1.size()), w(static_cast<size_t>(F + P - 1));
  std::vector<Out> y1(static_cast<size_t>(C) * F * L), y2(y1.size());
  for (int s = 0; s < steps; ++s) {
    std::vector<In> x(static_cast<size_t>(C) * F);
    for (auto &v : x) v = zeros ? In{} : value<In>(g);
    upFIRFrameLoop(F, C, L, P, x.data(), d1.data(), h.data(), y1.data());
    upFIRFrameIpp(F, C, L, P, x.data(), d2.data(), h.data(), y2.data(), w.data());
    ASSERT_EQ(0, std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(Out))) << "F " << F << " P " << P << " step " << s;
    ASSERT_EQ(0, std::memcmp(d1.data(), d2.data(), d1.size() * sizeof(In)));
  }
}

TEST(InterpolatorVectorPrimitiveKernel, EqualsThePlainFrameKernel) {
  using firdecim::Complex;
  // Frames longer and shorter than the tap delay line, one-sample frames, two-tap phases.
  const int shapes[][4] = {{100, 2, 4, 18}, {5, 2, 3, 40}, {1, 3, 2, 26}, {64, 1, 3, 2}, {33, 2, 5, 33}};
  for (const auto &s : shapes)
    for (bool zeros : {false, true}) {
      expectIppEqual<double, double, double>(s[0], s[1], s[2], s[3], 3, zeros);
      expectIppEqual<float, float, float>(s[0], s[1], s[2], s[3], 2, zeros);
      expectIppEqual<double, Complex<double>, Complex<double>>(s[0], s[1], s[2], s[3], 2, zeros);
      expectIppEqual<Complex<float>, float, Complex<float>>(s[0], s[1], s[2], s[3], 2, zeros);
      expectIppEqual<Complex<double>, Complex<double>, Complex<double>>(s[0], s[1], s[2], s[3], 2, zeros);
    }
}

TEST(InterpolatorVectorPrimitiveKernel, SizeRule) {
  EXPECT_FALSE(useIppFrameKernel(0, 17, 1000));
  EXPECT_TRUE(useIppFrameKernel(0, 18, 100));
  EXPECT_FALSE(useIppFrameKernel(0, 40, 5));
  EXPECT_TRUE(useIppFrameKernel(3, 3, 4));
  EXPECT_FALSE(useIppFrameKernel(3, 3, 3));
}

}  // namespace
}  // namespace firinterp
