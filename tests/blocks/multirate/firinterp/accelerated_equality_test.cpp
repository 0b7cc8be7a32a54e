// The accelerated interpolator against the plain frame kernel, bit for bit: frames longer than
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
    upFIRFrameLoop(F, C, L, P, x.data(), d1.data(), h.data(), y1.data());
    upFIRHalideStep(F, C, L, P, x.data(), d2.data(), h.data(), flipped.data(), ctx.data(), y2.data(), 0, grain);
    ASSERT_EQ(0, std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(Out))) << "F " << F << " P " << P << " step " << s;
    ASSERT_EQ(0, std::memcmp(d1.data(), d2.data(), d1.size() * sizeof(In)));
  }
}

TEST(InterpolatorAcceleratedLibrary, EqualsThePlainFrameKernel) {
  using firdecim::Complex;
  const int shapes[][4] = {{3000, 3, 4, 16}, {1, 2, 3, 25}, {7, 2, 5, 12}, {64, 1, 2, 2}, {1025, 2, 3, 40}};
  for (const auto &s : shapes) {
    expectEqual<double, double, double>(s[0], s[1], s[2], s[3], 3);
    expectEqual<float, float, float>(s[0], s[1], s[2], s[3], 2);
    expectEqual<Complex<double>, double, Complex<double>>(s[0], s[1], s[2], s[3], 2);
    expectEqual<float, Complex<float>, Complex<float>>(s[0], s[1], s[2], s[3], 2);
    expectEqual<Complex<float>, Complex<float>, Complex<float>>(s[0], s[1], s[2], s[3], 2);
  }
}

}  // namespace
}  // namespace firinterp
