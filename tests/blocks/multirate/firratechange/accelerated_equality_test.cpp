// The accelerated rate converter against the plain dot-product kernel, bit for bit: several
// calls (the cycle and the history carried over), frames that are and are not whole cycles,
// frames longer than the library's blocks; real and complex; the parallel loop against the serial.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "accelerated_driver.h"
#include "kernels/upfirdn_kernels.h"
#include "polyphase_tables.h"

namespace firsrc {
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
void expectEqual(int L, int M, int Lp, int F, int C, int steps, int grain) {
  std::mt19937 g(L * 7 + M * 131 + F);
  const auto tables = makePolyphaseTables(L, M);
  std::vector<Coef> h(static_cast<size_t>(L) * Lp), flipped(h.size());
  for (auto &v : h) v = value<Coef>(g);
  std::vector<In> ring(static_cast<size_t>(C) * Lp), ctx(static_cast<size_t>(C) * (Lp - 1));
  std::vector<HalideChannelState> states;
  int j = 0, a = 0;
  uint32_t phase = 0, used = static_cast<uint32_t>(L);
  for (int s = 0; s < steps; ++s) {
    std::vector<In> x(static_cast<size_t>(C) * F);
    for (auto &v : x) v = value<In>(g);
    const int Q = static_cast<int>(outputCount(tables.startIdx.data(), tables.stopIdx.data(), M, a, F));
    std::vector<Out> y1(static_cast<size_t>(C) * Q), y2(y1.size());
    int jEnd = j, aEnd = a;
    for (int c = 0; c < C; ++c) {
      jEnd = j, aEnd = a;
      convertChannel(&dotProductPlain<In, Coef, Out>, x.data() + static_cast<size_t>(c) * F, F, ring.data(), c, Lp, M,
                     h.data(), tables.polyphaseSelector.data(), tables.startIdx.data(), tables.stopIdx.data(), &jEnd,
                     &aEnd, y1.data() + static_cast<size_t>(c) * Q);
    }
    j = jEnd, a = aEnd;
    halideRateConverterDriver(x.data(), h.data(), flipped.data(), ctx.data(), y2.data(), tables.indexSelector.data(),
                              tables.polyphaseSelector.data(), L, M, F, C, Lp, 1, Q, &phase, &used, grain, states);
    ASSERT_EQ(0, std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(Out))) << L << "/" << M << " F " << F << " step " << s;
    ASSERT_EQ(static_cast<uint32_t>(a), phase);
  }
}

TEST(RateConverterAcceleratedLibrary, EqualsThePlainKernel) {
  using firdecim::Complex;
  const int shapes[][4] = {{3, 2, 24, 4000}, {2, 3, 8, 7}, {5, 3, 6, 11}, {4, 6, 5, 12}, {1, 4, 9, 9}, {4, 1, 7, 3}};
  for (const auto &s : shapes)
    for (int grain : {0, 1}) {
      expectEqual<double, double, double>(s[0], s[1], s[2], s[3], 3, 3, grain);
      expectEqual<float, float, float>(s[0], s[1], s[2], s[3], 2, 2, grain);
      expectEqual<Complex<double>, Complex<double>, Complex<double>>(s[0], s[1], s[2], s[3], 2, 2, grain);
      expectEqual<double, Complex<double>, Complex<double>>(s[0], s[1], s[2], s[3], 2, 2, grain);
      expectEqual<Complex<float>, float, Complex<float>>(s[0], s[1], s[2], s[3], 2, 2, grain);
    }
}

}  // namespace
}  // namespace firsrc
