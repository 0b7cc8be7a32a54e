// The rate converter's vector channel kernel against the dot-product kernels, bit for bit: the
// plain form against the plain dot product and the split form against the two-segment one, over
// the rate pairs of the block, frames that are and are not whole cycles (and long enough for
// several chunks of superblocks), state carried over steps, odd channel counts and negative-zero products.
#include <gtest/gtest.h>

#include <channel_cycle_lanes.h>
#include <complex_part_lanes.h>
#include <cycle_lanes.h>

#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "kernels/upfirdn_kernels.h"
#include "polyphase_tables.h"

namespace firsrc {
namespace {

// Bytes: the vector width of the kernel (0: the widest this processor runs; 32: the 256-bit
// form that processors without 512-bit vectors run).
template <class T, bool Split, int Bytes = 0>
void expectEqual(int L, int M, int Lp, int F, int C, bool negativeZeros) {
  std::mt19937 g(L * 7 + M * 131 + F + Lp);
  std::uniform_real_distribution<T> u(-1, 1);
  const auto tables = makePolyphaseTables(L, M);
  std::vector<T> h(static_cast<size_t>(L) * Lp);
  for (size_t i = 0; i < h.size(); ++i) h[i] = negativeZeros ? (i % 2 ? T(-0.0) : T(-0.5)) : u(g);
  std::vector<T> ring1(static_cast<size_t>(C) * Lp), ring2(ring1.size());
  int j = 0, a = 0;
  const auto dot = Split ? &dotProductIpp<T, T, T> : &dotProductPlain<T, T, T>;
  for (int step = 0; step < 3; ++step) {
    std::vector<T> x(static_cast<size_t>(C) * F);
    for (auto &v : x) v = negativeZeros ? T(0) : u(g);
    const long long Q = outputCount(tables.startIdx.data(), tables.stopIdx.data(), M, a, F);
    std::vector<T> y1(static_cast<size_t>(C * Q)), y2(y1.size());
    int j1 = j, a1 = a, j2 = j, a2 = a;
    for (int c = 0; c < C; ++c) {
      j1 = j, a1 = a, j2 = j, a2 = a;
      convertChannel(dot, x.data() + static_cast<size_t>(c) * F, F, ring1.data(), c, Lp, M, h.data(),
                     tables.polyphaseSelector.data(), tables.startIdx.data(), tables.stopIdx.data(), &j1, &a1,
                     y1.data() + c * Q);
      cyclelanes::convertChannel<Split, T, Bytes>(x.data() + static_cast<size_t>(c) * F, F, ring2.data() + c * Lp, Lp, M, L,
                                        h.data(), tables.polyphaseSelector.data(), tables.startIdx.data(),
                                        tables.stopIdx.data(), &j2, &a2, y2.data() + c * Q);
    }
    ASSERT_EQ(0, std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(T)))
        << L << "/" << M << " Lp " << Lp << " F " << F << " split " << Split << " step " << step;
    ASSERT_EQ(0, std::memcmp(ring1.data(), ring2.data(), ring1.size() * sizeof(T)));
    ASSERT_EQ(j1, j2);
    ASSERT_EQ(a1, a2);
    j = j1, a = a1;
  }
}

TEST(RateConverterCycleKernel, EqualsTheDotProductKernels) {
  struct Shape {
    int L, M, Lp, F, C;
  } shapes[] = {{3, 2, 24, 4001, 3}, {2, 3, 8, 2999, 1}, {4, 6, 5, 3000, 2}, {5, 3, 6, 2000, 3}, {1, 4, 9, 1029, 1},
                {4, 1, 7, 700, 2},   {3, 2, 24, 7, 1},   {3, 2, 1, 1000, 1}, {7, 5, 12, 5001, 1}, {2, 3, 2, 800, 3},
                {3, 2, 24, 20001, 1}, {5, 3, 6, 30001, 1}};
  for (const Shape &s : shapes)
    for (bool zeros : {false, true}) {
      expectEqual<double, false>(s.L, s.M, s.Lp, s.F, s.C, zeros);
      expectEqual<double, true>(s.L, s.M, s.Lp, s.F, s.C, zeros);
      expectEqual<float, false>(s.L, s.M, s.Lp, s.F, s.C, zeros);
      expectEqual<float, true>(s.L, s.M, s.Lp, s.F, s.C, zeros);
    }
}

TEST(RateConverterCycleKernel, The256BitFormEqualsTheDotProductKernels) {
  if (!__builtin_cpu_supports("avx2")) GTEST_SKIP() << "no 256-bit vectors";
  for (bool zeros : {false, true}) {
    expectEqual<double, false, 32>(3, 2, 24, 20001, 2, zeros);
    expectEqual<double, true, 32>(3, 2, 24, 20001, 2, zeros);
    expectEqual<float, false, 32>(5, 3, 6, 3001, 1, zeros);
    expectEqual<float, true, 32>(2, 3, 8, 2999, 1, zeros);
  }
}

// Frames cut into segments for the parallel loop, converted one segment at a time in reverse
// order (each reads only the ring as it stood before the frame): the same outputs and ring as
// the whole frame, over steps that leave a partial cycle.
template <class T, bool Split>
void expectSegmentsEqual(int L, int M, int Lp, int F, int C) {
  std::mt19937 g(L * 3 + M + F);
  std::uniform_real_distribution<T> u(-1, 1);
  const auto tables = makePolyphaseTables(L, M);
  std::vector<T> h(static_cast<size_t>(L) * Lp);
  for (auto &v : h) v = u(g);
  std::vector<T> ring1(static_cast<size_t>(C) * Lp), ring2(ring1.size());
  int j = 0, a = 0, cut = 0;
  for (int step = 0; step < 3; ++step) {
    std::vector<T> x(static_cast<size_t>(C) * F);
    for (auto &v : x) v = u(g);
    const long long Q = outputCount(tables.startIdx.data(), tables.stopIdx.data(), M, a, F);
    std::vector<T> y1(static_cast<size_t>(C * Q)), y2(y1.size(), T(7));
    int j1 = j, a1 = a;
    for (int c = 0; c < C; ++c) {
      j1 = j, a1 = a;
      cyclelanes::convertChannel<Split, T>(x.data() + static_cast<size_t>(c) * F, F, ring1.data() + c * Lp, Lp, M, L,
                                           h.data(), tables.polyphaseSelector.data(), tables.startIdx.data(),
                                           tables.stopIdx.data(), &j1, &a1, y1.data() + c * Q);
    }
    const cyclelanes::Segments s = cyclelanes::segments<Split, T>(C, F, Lp, M, a, 16);
    cut = std::max(cut, s.count);
    for (int c = 0; c < C; ++c) {
      for (int k = s.count - 1; k >= 0; --k)
        cyclelanes::convertSegment<Split>(s, k, x.data() + static_cast<size_t>(c) * F, F, ring2.data() + c * Lp, Lp, M,
                                          L, h.data(), tables.polyphaseSelector.data(), tables.startIdx.data(),
                                          tables.stopIdx.data(), j, a, y2.data() + c * Q);
      cyclelanes::moveRing(x.data() + static_cast<size_t>(c) * F, F, ring2.data() + c * Lp, Lp, j);
    }
    ASSERT_EQ(0, std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(T)))
        << L << "/" << M << " Lp " << Lp << " F " << F << " split " << Split << " step " << step;
    ASSERT_EQ(0, std::memcmp(ring1.data(), ring2.data(), ring1.size() * sizeof(T)));
    j = j1, a = a1;
  }
  EXPECT_GT(cut, 2) << "the frames were not cut";
}

TEST(RateConverterCycleKernel, SegmentsEqualTheWholeFrame) {
  if (cyclelanes::lanes<double>() == 0) GTEST_SKIP() << "no vector unit";
  expectSegmentsEqual<double, true>(3, 2, 24, 60001, 2);
  expectSegmentsEqual<double, false>(3, 2, 24, 60001, 1);
  expectSegmentsEqual<double, true>(5, 3, 6, 50001, 1);
  expectSegmentsEqual<double, true>(2, 3, 8, 49999, 3);
  expectSegmentsEqual<float, true>(7, 5, 12, 70001, 1);
  expectSegmentsEqual<double, true>(4, 6, 5, 40001, 2);
  expectSegmentsEqual<double, true>(1, 4, 9, 50003, 1);
  expectSegmentsEqual<double, true>(4, 1, 7, 30001, 1);
}

}  // namespace
}  // namespace firsrc

namespace firsrc {
namespace {

// Channels in lanes (W per group, the rest one at a time) against the dot-product kernels,
// channel by channel: every start ring position j0 (so the wrap point falls on every tap), steps
// of odd lengths after it, and the frame's channels at a stride longer than the frame. lineRows:
// every channel's outputs at the same place in a cache line (long frames leave on whole lines).
template <class T, bool Split>
void expectLanesEqual(int L, int M, int Lp, int F, int C, int lanes, bool negativeZeros, bool lineRows = false) {
  std::mt19937 g(L * 5 + M * 17 + F + C + Lp);
  std::uniform_real_distribution<T> u(-1, 1);
  const auto tables = makePolyphaseTables(L, M);
  std::vector<T> h(static_cast<size_t>(L) * Lp);
  for (size_t i = 0; i < h.size(); ++i) h[i] = negativeZeros ? (i % 3 ? T(-0.0) : T(-0.5)) : u(g);
  const auto dot = Split ? &dotProductIpp<T, T, T> : &dotProductPlain<T, T, T>;
  const int xStride = F + 3;
  for (int j0 = 0; j0 < Lp; ++j0) {
    std::vector<T> ring1(static_cast<size_t>(C) * Lp), ring2;
    for (auto &v : ring1) v = negativeZeros ? T(0) : u(g);
    ring2 = ring1;
    int j = j0, a = j0 % M;
    for (const int frame : {F, 1, F / 2 + 1}) {
      std::vector<T> x(static_cast<size_t>(C) * xStride);
      for (auto &v : x) v = negativeZeros ? T(0) : u(g);
      const long long Q = outputCount(tables.startIdx.data(), tables.stopIdx.data(), M, a, frame);
      const long long yStride = lineRows ? (Q + 8) / 8 * 8 : Q + 2;
      std::vector<T> y1(static_cast<size_t>(C * yStride), T(7)), y2(y1.size(), T(7));
      int j1 = j, a1 = a;
      for (int c = 0; c < C; ++c) {
        j1 = j, a1 = a;
        convertChannel(dot, x.data() + static_cast<size_t>(c) * xStride, frame, ring1.data(), c, Lp, M, h.data(),
                       tables.polyphaseSelector.data(), tables.startIdx.data(), tables.stopIdx.data(), &j1, &a1,
                       y1.data() + c * yStride);
      }
      int j2 = j, a2 = a;
      cyclelanes::convertFrame<Split, T>(x.data(), xStride, C, frame, ring2.data(), Lp, M, L, h.data(),
                                         tables.polyphaseSelector.data(), tables.startIdx.data(),
                                         tables.stopIdx.data(), &j2, &a2, y2.data(), yStride, lanes);
      ASSERT_EQ(0, std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(T)))
          << L << "/" << M << " Lp " << Lp << " F " << frame << " C " << C << " split " << Split << " j0 " << j0;
      ASSERT_EQ(0, std::memcmp(ring1.data(), ring2.data(), ring1.size() * sizeof(T)));
      ASSERT_EQ(j1, j2);
      ASSERT_EQ(a1, a2);
      j = j1, a = a1;
    }
  }
}

TEST(RateConverterCycleKernel, ChannelLanesEqualTheDotProductKernels) {
  struct Shape {
    int L, M, Lp, F, C;
  } shapes[] = {{3, 2, 24, 1201, 8}, {3, 2, 24, 2000, 9}, {2, 3, 8, 999, 11}, {4, 6, 5, 600, 16}, {5, 3, 6, 700, 8},
                {1, 4, 9, 403, 8},   {4, 1, 7, 300, 12},  {3, 2, 1, 200, 8},  {7, 5, 12, 800, 8}, {3, 2, 24, 5, 8},
                {3, 2, 24, 20, 3},   {2, 3, 2, 300, 1}};
  const bool wide = __builtin_cpu_supports("avx512f"), narrow = __builtin_cpu_supports("avx2");
  for (const Shape &s : shapes)
    for (bool zeros : {false, true}) {
      if (wide) {
        expectLanesEqual<double, true>(s.L, s.M, s.Lp, s.F, s.C, 8, zeros);
        expectLanesEqual<double, false>(s.L, s.M, s.Lp, s.F, s.C, 8, zeros);
      }
      if (narrow) {
        expectLanesEqual<double, true>(s.L, s.M, s.Lp, s.F, s.C, 4, zeros);
        expectLanesEqual<float, true>(s.L, s.M, s.Lp, s.F, s.C, 8, zeros);
        expectLanesEqual<float, false>(s.L, s.M, s.Lp, s.F, s.C, 8, zeros);
      }
    }
  // Outputs of a lane group over 1 MB: streamed past the caches on whole lines.
  if (wide)
    for (bool zeros : {false, true}) {
      expectLanesEqual<double, true>(3, 2, 4, 20001, 9, 8, zeros, true);
      expectLanesEqual<double, false>(2, 3, 3, 45001, 8, 8, zeros, true);
    }
}

// Complex data under real taps, part by part on the real lanes, against the complex dot-product
// kernels (a real tap scales both parts): every start ring position, odd steps, channels at a
// stride longer than the frame, and infinities, a NaN and negative zeros in one part at a time
// (a full complex product would carry them into the other part). The NaN is the processor's
// default one, so its bits do not depend on which of two NaN operands an addition passes on.
template <class T, bool Split>
void expectComplexLanesEqual(int L, int M, int Lp, int F, int C) {
  using Z = Complex<T>;
  std::mt19937 g(L * 5 + M * 17 + F + C + Lp);
  std::uniform_real_distribution<T> u(-1, 1);
  const T specials[] = {std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::quiet_NaN(), T(-0.0),
                        -std::numeric_limits<T>::infinity()};
  const auto tables = makePolyphaseTables(L, M);
  std::vector<T> h(static_cast<size_t>(L) * Lp);
  for (auto &v : h) v = u(g);
  const auto dot = Split ? &dotProductIpp<Z, T, Z> : &dotProductPlain<Z, T, Z>;
  const int xStride = F + 3;
  for (int j0 = 0; j0 < Lp; ++j0) {
    std::vector<Z> ring1(static_cast<size_t>(C) * Lp), ring2;
    for (auto &v : ring1) v = {u(g), u(g)};
    ring2 = ring1;
    int j = j0, a = j0 % M;
    for (const int frame : {F, 1, F / 2 + 1}) {
      std::vector<Z> x(static_cast<size_t>(C) * xStride);
      for (auto &v : x) v = {u(g), u(g)};
      for (int i = 0; i < 6; ++i) {
        Z &v = x[(static_cast<size_t>(i) * 1009 + j0) % x.size()];
        (i % 2 ? v.im : v.re) = specials[(i + j0) % 4];
      }
      const long long Q = outputCount(tables.startIdx.data(), tables.stopIdx.data(), M, a, frame);
      const long long yStride = Q + 2;
      std::vector<Z> y1(static_cast<size_t>(C * yStride), Z{7, 7}), y2(y1.size(), Z{7, 7});
      int j1 = j, a1 = a;
      for (int c = 0; c < C; ++c) {
        j1 = j, a1 = a;
        convertChannel(dot, x.data() + static_cast<size_t>(c) * xStride, frame, ring1.data(), c, Lp, M, h.data(),
                       tables.polyphaseSelector.data(), tables.startIdx.data(), tables.stopIdx.data(), &j1, &a1,
                       y1.data() + c * yStride);
      }
      int j2 = j, a2 = a;
      cyclelanes::convertComplexFrame<Split>(x.data(), xStride, C, frame, ring2.data(), Lp, M, L, h.data(),
                                             tables.polyphaseSelector.data(), tables.startIdx.data(),
                                             tables.stopIdx.data(), &j2, &a2, y2.data(), yStride);
      ASSERT_EQ(0, std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(Z)))
          << L << "/" << M << " Lp " << Lp << " F " << frame << " C " << C << " split " << Split << " j0 " << j0;
      ASSERT_EQ(0, std::memcmp(ring1.data(), ring2.data(), ring1.size() * sizeof(Z)));
      ASSERT_EQ(j1, j2);
      ASSERT_EQ(a1, a2);
      j = j1, a = a1;
    }
  }
}

TEST(RateConverterCycleKernel, ComplexPartsInLanesEqualTheComplexDotProductKernels) {
  // L, M, Lp, F, complex channels (4: one lane group of parts; 5 and 9: groups and a rest).
  const int shapes[][5] = {{3, 2, 24, 1201, 4}, {2, 3, 8, 999, 5}, {5, 3, 6, 700, 9}, {1, 4, 9, 403, 4},
                           {4, 1, 7, 300, 4},   {3, 2, 24, 20, 4}, {3, 2, 5, 300, 1}};
  for (const auto &s : shapes) {
    expectComplexLanesEqual<double, true>(s[0], s[1], s[2], s[3], s[4]);
    expectComplexLanesEqual<double, false>(s[0], s[1], s[2], s[3], s[4]);
    expectComplexLanesEqual<float, true>(s[0], s[1], s[2], s[3], s[4]);
    expectComplexLanesEqual<float, false>(s[0], s[1], s[2], s[3], s[4]);
  }
}

}  // namespace
}  // namespace firsrc

namespace firsrc {
namespace {

// A frame cut into parallel pieces (lane groups in runs of output groups, the other channels in
// segments), run one piece at a time in reverse order (each reads only the rings as they stood
// before the frame): the same outputs, rings and positions as the serial frame, over steps.
template <class T, bool Split>
void expectPiecesEqual(int L, int M, int Lp, int F, int C) {
  std::mt19937 g(L * 11 + M + F + C);
  std::uniform_real_distribution<T> u(-1, 1);
  const auto tables = makePolyphaseTables(L, M);
  std::vector<T> h(static_cast<size_t>(L) * Lp);
  for (auto &v : h) v = u(g);
  std::vector<T> ring1(static_cast<size_t>(C) * Lp), ring2(ring1.size());
  int j = 0, a = 0;
  long long runs = 0;
  for (const int frame : {F, F + 1, F - 1}) {
    std::vector<T> x(static_cast<size_t>(C) * frame);
    for (auto &v : x) v = u(g);
    const long long Q = outputCount(tables.startIdx.data(), tables.stopIdx.data(), M, a, frame);
    std::vector<T> y1(static_cast<size_t>(C * Q)), y2(y1.size(), T(7));
    int j1 = j, a1 = a;
    cyclelanes::convertFrame<Split, T>(x.data(), frame, C, frame, ring1.data(), Lp, M, L, h.data(),
                                       tables.polyphaseSelector.data(), tables.startIdx.data(), tables.stopIdx.data(),
                                       &j1, &a1, y1.data(), Q);
    cyclelanes::FrameTasks<Split, T> t;
    t.x = x.data(), t.coef = h.data(), t.selector = tables.polyphaseSelector.data();
    t.startIdx = tables.startIdx.data(), t.stopIdx = tables.stopIdx.data(), t.ring = ring2.data(), t.y = y2.data();
    t.xStride = frame, t.yStride = Q, t.C = C, t.F = frame, t.Lp = Lp, t.M = M, t.L = L, t.j0 = j, t.a0 = a;
    ASSERT_TRUE(t.prepare(64));
    for (long long i = t.count() - 1; i >= 0; --i) t.run(i);
    t.finish();
    runs = std::max(runs, t.lanes.segments);
    ASSERT_EQ(0, std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(T)))
        << L << "/" << M << " Lp " << Lp << " F " << frame << " C " << C << " split " << Split;
    ASSERT_EQ(0, std::memcmp(ring1.data(), ring2.data(), ring1.size() * sizeof(T)));
    j = j1, a = a1;
  }
  EXPECT_GE(runs, 2) << "the lane groups were not cut";
}

TEST(RateConverterCycleKernel, ParallelPiecesEqualTheSerialFrame) {
  if (cyclelanes::channelLanes<double>() == 0) GTEST_SKIP() << "no vector unit";
  expectPiecesEqual<double, true>(3, 2, 24, 60000, 11);
  expectPiecesEqual<double, false>(3, 2, 24, 60000, 8);
  expectPiecesEqual<double, true>(2, 3, 8, 60000, 9);
  expectPiecesEqual<double, true>(5, 3, 6, 45000, 8);
  expectPiecesEqual<float, true>(7, 5, 12, 70000, 17);
  expectPiecesEqual<double, true>(1, 4, 9, 80000, 8);
  expectPiecesEqual<double, true>(4, 1, 7, 30000, 10);
}

}  // namespace
}  // namespace firsrc
