// The accelerated rate converter against the plain dot-product kernel, bit for bit: several
// calls (the cycle and the history carried over), frames that are and are not whole cycles,
// frames longer than the library's blocks; real and complex; the parallel loop against the serial.
#include <gtest/gtest.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstring>
#include <limits>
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
  tbb::task_arena two(2);
  const int shapes[][4] = {{3, 2, 24, 4000}, {2, 3, 8, 7}, {5, 3, 6, 11}, {4, 6, 5, 12}, {1, 4, 9, 9}, {4, 1, 7, 3}};
  for (const auto &s : shapes)
    for (int grain : {0, 1}) {
      expectEqual<double, double, double>(s[0], s[1], s[2], s[3], 3, 3, grain);
      // 19 channels: one by one on many threads, runs of eight and three alone on two.
      expectEqual<double, double, double>(s[0], s[1], s[2], s[3], 19, 2, grain);
      two.execute([&] { expectEqual<double, double, double>(s[0], s[1], s[2], s[3], 19, 2, grain); });
      expectEqual<float, float, float>(s[0], s[1], s[2], s[3], 2, 2, grain);
      expectEqual<Complex<double>, Complex<double>, Complex<double>>(s[0], s[1], s[2], s[3], 2, 2, grain);
      expectEqual<double, Complex<double>, Complex<double>>(s[0], s[1], s[2], s[3], 2, 2, grain);
      expectEqual<Complex<float>, float, Complex<float>>(s[0], s[1], s[2], s[3], 2, 2, grain);
    }
}


// Non-finite values and a negative zero at a few places: every part filtered on its own, so an
// infinity or NaN in one part of a complex input must not reach the other. The one NaN used is the
// processor's default NaN, the one an invalid operation gives, so that its bits do not depend on
// which of two NaN operands an addition passes on.
template <class T>
T special(int i) {
  const T values[] = {std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::quiet_NaN(), T(-0.0),
                      -std::numeric_limits<T>::infinity()};
  return values[i % 4];
}
template <class T>
void setSpecial(T &v, int i) {
  v = special<T>(i);
}
template <class R>
void setSpecial(firdecim::Complex<R> &v, int i) {
  if (i % 2) v.im = special<R>(i);
  else v.re = special<R>(i);
}

// One library call for all channels (as generated code calls it) and one call per channel (as the
// driver's parallel loop may), against the plain kernel per channel: outputs bit for bit, and the
// contexts and the cycle position after every frame. Channel counts with whole lane groups and a
// remainder; frames long enough for the channel-lane form and too short for it; the ring moved
// to an arbitrary position and the cycle started anywhere; real data, complex data under real
// taps and real data under complex taps.
template <class In, class Coef, class Out>
void expectChannelsEqual(int L, int M, int Lp, int F, int C, int a0, int j0, int steps, bool specials) {
  std::mt19937 g(L * 7 + M * 131 + F * 3 + C);
  const auto tables = makePolyphaseTables(L, M);
  std::vector<Coef> h(static_cast<size_t>(L) * Lp), flipped(h.size());
  for (auto &v : h) v = value<Coef>(g);
  for (long long p = 0; p < L; ++p)
    for (int t = 0; t < Lp; ++t) flipped[p * Lp + t] = h[p * Lp + (Lp - 1 - t)];
  const int S = Lp - 1;
  std::vector<In> ring(static_cast<size_t>(C) * Lp);
  for (auto &v : ring) v = value<In>(g);
  if (specials) setSpecial(ring[(j0 + 1) % Lp], 2);
  // Contexts as the scalar ring holds them: oldest first, the newest just after position j.
  std::vector<In> together(static_cast<size_t>(C) * S);
  for (int c = 0; c < C; ++c)
    for (int u = 0; u < S; ++u) together[static_cast<size_t>(c) * S + S - 1 - u] = ring[c * Lp + (j0 + 1 + u) % Lp];
  std::vector<In> apart = together;
  int j = j0, a = a0;
  uint32_t phaseTogether = static_cast<uint32_t>(a0), phaseApart = phaseTogether, used = static_cast<uint32_t>(L);
  for (int s = 0; s < steps; ++s) {
    std::vector<In> x(static_cast<size_t>(C) * F);
    for (auto &v : x) v = value<In>(g);
    if (specials)
      for (int i = 0; i < 8; ++i) setSpecial(x[(static_cast<size_t>(i) * 7919 + s) % x.size()], i + s);
    const int Q = static_cast<int>(outputCount(tables.startIdx.data(), tables.stopIdx.data(), M, a, F));
    std::vector<Out> expected(static_cast<size_t>(C) * Q), y1(expected.size()), y2(expected.size());
    int jEnd = j, aEnd = a;
    for (int c = 0; c < C; ++c) {
      jEnd = j, aEnd = a;
      convertChannel(&dotProductPlain<In, Coef, Out>, x.data() + static_cast<size_t>(c) * F, F, ring.data(), c, Lp, M,
                     h.data(), tables.polyphaseSelector.data(), tables.startIdx.data(), tables.stopIdx.data(), &jEnd,
                     &aEnd, expected.data() + static_cast<size_t>(c) * Q);
    }
    j = jEnd, a = aEnd;
    RateConverterEntry<In, Coef>::call(x.data(), flipped.data(), F, Lp, C, L, M, tables.indexSelector.data(),
                                    tables.polyphaseSelector.data(), nullptr, y1.data(), together.data(), 1, Q,
                                    &phaseTogether, &used, false);
    for (int c = 0; c < C; ++c) {
      uint32_t phase = phaseApart;
      RateConverterEntry<In, Coef>::call(x.data() + static_cast<size_t>(c) * F, flipped.data(), F, Lp, 1, L, M,
                                      tables.indexSelector.data(), tables.polyphaseSelector.data(), nullptr,
                                      y2.data() + static_cast<size_t>(c) * Q, apart.data() + static_cast<size_t>(c) * S,
                                      1, Q, &phase, &used, false);
      if (c == C - 1) phaseApart = phase;
    }
    const auto where = ::testing::Message() << L << "/" << M << " Lp " << Lp << " F " << F << " C " << C << " a0 "
                                            << a0 << " j0 " << j0 << " step " << s;
    ASSERT_EQ(0, std::memcmp(expected.data(), y1.data(), y1.size() * sizeof(Out))) << where;
    ASSERT_EQ(0, std::memcmp(expected.data(), y2.data(), y2.size() * sizeof(Out))) << where;
    std::vector<In> context(together.size());
    for (int c = 0; c < C; ++c)
      for (int u = 0; u < S; ++u) context[static_cast<size_t>(c) * S + S - 1 - u] = ring[c * Lp + (j + 1 + u) % Lp];
    if (S) {  // (memcmp is not handed the null data of an empty vector)
      ASSERT_EQ(0, std::memcmp(context.data(), together.data(), context.size() * sizeof(In))) << where;
      ASSERT_EQ(0, std::memcmp(context.data(), apart.data(), context.size() * sizeof(In))) << where;
    }
    ASSERT_EQ(static_cast<uint32_t>(a), phaseTogether) << where;
    ASSERT_EQ(static_cast<uint32_t>(a), phaseApart) << where;
  }
}

TEST(RateConverterAcceleratedLibrary, ManyChannelsEqualThePlainKernel) {
  using firdecim::Complex;
  // L, M, Lp, F, C, cycle and ring positions at the start.
  const int cases[][7] = {{3, 2, 24, 4000, 8, 0, 0},  {3, 2, 24, 1001, 19, 1, 17}, {3, 2, 24, 7, 9, 1, 5},
                          {2, 3, 8, 2000, 16, 2, 3},  {2, 3, 8, 40, 11, 1, 0},     {5, 3, 6, 999, 12, 2, 4},
                          {5, 3, 6, 96, 8, 0, 2},     {1, 4, 9, 4001, 9, 3, 8},    {4, 1, 7, 500, 17, 0, 6},
                          {4, 1, 7, 9, 8, 0, 1},      {3, 2, 1, 300, 8, 1, 0}};
  for (const auto &k : cases)
    for (bool specials : {false, true}) {
      expectChannelsEqual<double, double, double>(k[0], k[1], k[2], k[3], k[4], k[5], k[6], 3, specials);
      expectChannelsEqual<float, float, float>(k[0], k[1], k[2], k[3], k[4], k[5], k[6], 2, specials);
      expectChannelsEqual<double, Complex<double>, Complex<double>>(k[0], k[1], k[2], k[3], k[4], k[5], k[6], 2,
                                                                   specials);
      expectChannelsEqual<float, Complex<float>, Complex<float>>(k[0], k[1], k[2], k[3], k[4], k[5], k[6], 2,
                                                                 specials);
      // Half the channels: the same number of real parts.
      const int C = std::max(1, k[4] / 2);
      expectChannelsEqual<Complex<double>, double, Complex<double>>(k[0], k[1], k[2], k[3], C, k[5], k[6], 3,
                                                                   specials);
      expectChannelsEqual<Complex<float>, float, Complex<float>>(k[0], k[1], k[2], k[3], C, k[5], k[6], 2, specials);
    }
}

}  // namespace
}  // namespace firsrc
