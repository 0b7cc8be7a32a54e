// Rate conversion of real data with channels in vector lanes: W channels of one frame go through
// together, lane c holding channel c. Every channel of a frame has the same ring position and
// cycle position, so all lanes share each output's newest input, branch and wrap point, and the
// split form's two sums are plain control flow (the taps before the wrap point summed from zero,
// those from it on summed from zero, then added). Each lane adds its terms in the scalar kernels'
// order: outputs keep their bits. No fused multiply-add.
//
// The outputs of a frame, in order, go in groups of kGroupOutputs in flight; the groups repeat
// their shape (newest inputs, branches, wrap points) every lcm(outputs of a ring turn, group)
// outputs, so the shapes are found once per frame. Inputs go into lanes by W x W transposes a tile
// at a time (the tile keeps the inputs the next groups still read), sums leave through a stage
// and W x W transposes into each channel's outputs.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <immintrin.h>
#include <numeric>
#include <type_traits>
#include <utility>
#include <vector>

#include "cycle_lanes.h"
#include "simd/lane_transpose.h"
#include "simd/vector_unit.h"

namespace cyclelanes {

inline constexpr int kGroupOutputs = 6;          // outputs in flight per group
// New inputs per tile: 12 KB of lane rows, so that the tile, the stage and the rows being moved
// stay in the first-level cache (tiles of 512 rows of 64 bytes measured 20-30% slower).
inline constexpr long long kTileBytes = 12 * 1024;
inline constexpr long long tileInputs(long long rowBytes) { return kTileBytes / rowBytes; }
inline constexpr long long kStageOutputs = 128;  // outputs staged before they are moved out
inline constexpr long long kMaxShapeOutputs = 1 << 14;
inline constexpr long long kMinGroups = 8;  // shorter frames go channel by channel
// Lane groups whose outputs take more than this bypass the caches with whole-line stores (they
// would not be in cache when read anyway, and the lines need not be read before being written).
inline constexpr long long kStreamBytes = 1 << 20;

// One group's shape: its outputs' newest inputs (d: back from the group's newest, `newest`,
// counted from the period's first input; outputs in order, so d does not increase), branches
// (h), wrap taps (split, Lp: none) and where the wraps fall among the inputs (rp = d + split).
template <class T>
struct GroupShape {
  long long newest = 0;
  int d[kGroupOutputs] = {}, split[kGroupOutputs] = {}, depth = 0;
  int wraps[kGroupOutputs] = {}, nWraps = 0;  // the group's wrap points (rp), increasing, each once
  const T *h[kGroupOutputs] = {};
  int steps = -1;  // d as steps of 0 or 1 between neighbours (bit g: d[g] - d[g + 1]), -1 if others
};

// The d of a group whose neighbouring outputs' newest inputs are 0 or 1 apart (`steps`, as in
// GroupShape): such groups run a kernel with the edges unrolled (kStepKernels of them).
inline constexpr int kStepKernels = 1 << (kGroupOutputs - 1);
inline constexpr std::array<int, kGroupOutputs> stepDepths(int steps) {
  std::array<int, kGroupOutputs> d{};
  for (int g = kGroupOutputs - 2; g >= 0; --g) d[g] = d[g + 1] + ((steps >> g) & 1);
  return d;
}

// A frame's groups for every channel of it: shapes of one period, the inputs a period spans,
// outputs in all (Q) and groups (ceil(Q / kGroupOutputs)).
template <class T>
struct ChannelPlan {
  std::vector<GroupShape<T>> shapes;  // those of the first period the frame has
  long long perPeriod = 0, periodInputs = 0, outputs = 0, groups = 0;
  int Lp = 0, history = 0, maxGap = 0;
  bool usable = false;
  long long newest(long long g) const { return g / perPeriod * periodInputs + shapes[g % perPeriod].newest; }
};

// The plan of a frame of F inputs from ring position j0 and cycle position a0 (split: the
// two-segment form). Unusable when the period is too long or the frame has fewer than kMinGroups
// groups (the per-channel form costs less there).
template <bool Split, class T>
void planChannels(ChannelPlan<T> &p, int F, int Lp, int M, int L, const T *coef, const int32_t *selector,
                  const int32_t *startIdx, const int32_t *stopIdx, int j0, int a0) {
  constexpr int G = kGroupOutputs;
  p.usable = false;
  p.Lp = Lp;
  p.outputs = outputsBefore(F, a0, M, L, startIdx, stopIdx);
  p.groups = (p.outputs + G - 1) / G;
  const long long turnInputs = static_cast<long long>(M) * (Lp / std::gcd(Lp, M));
  const long long turnOutputs = turnInputs / M * L;
  const long long period = std::lcm(turnOutputs, static_cast<long long>(G));
  if (period > kMaxShapeOutputs || p.groups < kMinGroups) return;
  p.periodInputs = period / turnOutputs * turnInputs;
  p.perPeriod = period / G;
  // Only the shapes the frame has: a short frame costs no more than its own outputs.
  const long long shapes = std::min(p.perPeriod, p.groups), wanted = shapes * G;
  p.shapes.assign(static_cast<size_t>(shapes), GroupShape<T>{});
  long long o = 0;
  for (long long n = 0; o < wanted; ++n) {
    const int a = static_cast<int>((a0 + n) % M);
    const int ring = static_cast<int>(((j0 - n) % Lp + Lp) % Lp);
    for (int k = startIdx[a]; k < stopIdx[a] && o < wanted; ++k, ++o) {
      GroupShape<T> &s = p.shapes[static_cast<size_t>(o / G)];
      const int g = static_cast<int>(o % G);
      s.newest = n;  // the last output of a group reads the newest input
      s.d[g] = static_cast<int>(n);
      s.split[g] = Split ? Lp - ring : Lp;
      s.h[g] = coef + static_cast<long long>(selector[k]) * Lp;
    }
  }
  int depth = 0;
  for (auto &s : p.shapes) {
    s.depth = 0;
    for (int g = 0; g < G; ++g) s.d[g] = static_cast<int>(s.newest - s.d[g]), s.depth = std::max(s.depth, s.d[g]);
    s.nWraps = 0;
    for (int g = 0; g < G; ++g)
      if (s.split[g] < Lp) s.wraps[s.nWraps++] = s.d[g] + s.split[g];
    std::sort(s.wraps, s.wraps + s.nWraps);
    s.nWraps = static_cast<int>(std::unique(s.wraps, s.wraps + s.nWraps) - s.wraps);
    depth = std::max(depth, s.depth);
    s.steps = 0;
    for (int g = 0; g + 1 < G && s.steps >= 0; ++g) {
      const int step = s.d[g] - s.d[g + 1];
      s.steps = step == 0 || step == 1 ? s.steps | step << g : -1;
    }
  }
  p.history = depth + Lp - 1;
  p.maxGap = 0;
  for (long long g = 0; g + 1 < std::min(p.groups, p.perPeriod + 1); ++g)
    p.maxGap = static_cast<int>(std::max<long long>(p.maxGap, p.newest(g + 1) - p.newest(g)));
  p.usable = true;
}

// The G sums of one group in every lane: input rp back from the newest (rp = 0) at top - rp * W.
// Each input is loaded once for every output that reads it; the inputs all outputs read go
// without checks, those only some read through a jump to the first (or last) of them. Steps >= 0
// (the group's `steps`): d is known at compile time and those edge inputs go straight through.
template <bool Split, class T, int Bytes, int G, int Steps = -1>
[[gnu::always_inline]] inline void channelGroup(const T *top, const GroupShape<T> &s, int Lp, T *out) {
  typedef T V __attribute__((vector_size(Bytes)));
  constexpr int W = Bytes / int(sizeof(T));
  V acc[G], first[G], v, c = {};
#pragma GCC unroll 8
  for (int g = 0; g < G; ++g) acc[g] = first[g] = V{};
  const int *split = s.split;
  const T *const *h = s.h;
  // d known at compile time for the step kernels.
  static constexpr std::array<int, G> kD = stepDepths(Steps < 0 ? 0 : Steps);
  int dRun[G];
#pragma GCC unroll 8
  for (int g = 0; g < G; ++g) dRun[g] = Steps >= 0 ? kD[g] : s.d[g];
  const int *d = dRun;
  auto load = [&](int rp) __attribute__((always_inline)) { std::memcpy(&v, top - static_cast<long long>(rp) * W, Bytes); };
  auto stash = [&](int g) __attribute__((always_inline)) { first[g] = acc[g], acc[g] = V{}; };
  auto checked = [&](int rp) __attribute__((always_inline)) {
    load(rp);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
      const int t = rp - d[g];
      if (static_cast<unsigned>(t) >= static_cast<unsigned>(Lp)) continue;
      if (Split && t == split[g]) stash(g);
      splat(c, h[g][t]);
      acc[g] = acc[g] + v * c;
    }
  };
  auto core = [&](int from, int to) __attribute__((always_inline)) {
    for (int rp = from; rp < to; ++rp) {
      load(rp);
#pragma GCC unroll 8
      for (int g = 0; g < G; ++g) {
        splat(c, h[g][rp - d[g]]);
        acc[g] = acc[g] + v * c;
      }
    }
  };
  const int hi = Steps >= 0 ? kD[0] : s.depth, coreTo = Lp;  // every output reads [depth, Lp)
  if (coreTo <= hi) {
    for (int rp = 0; rp < hi + Lp; ++rp) checked(rp);
  } else {
    // The outputs go newest input last (d non-increasing): input rp < depth is read by the
    // outputs from the first with d <= rp on, input Lp + k by those before the first with d <= k.
    auto term = [&](int g, int rp) __attribute__((always_inline)) {
      splat(c, h[g][rp - d[g]]);
      acc[g] = acc[g] + v * c;
    };
    auto from = [&](int f, int rp) __attribute__((always_inline)) {
      static_assert(G <= 8);
      switch (f) {
#define CYCLELANES_TERM(k) \
  case k:                  \
    if constexpr (k < G) term(k, rp); \
    [[fallthrough]];
        CYCLELANES_TERM(0) CYCLELANES_TERM(1) CYCLELANES_TERM(2) CYCLELANES_TERM(3) CYCLELANES_TERM(4)
        CYCLELANES_TERM(5) CYCLELANES_TERM(6) CYCLELANES_TERM(7)
#undef CYCLELANES_TERM
        default: break;
      }
    };
    auto before = [&](int e, int rp) __attribute__((always_inline)) {
      switch (e) {
#define CYCLELANES_TERM(k) \
  case k + 1:              \
    if constexpr (k < G) term(k, rp); \
    [[fallthrough]];
        CYCLELANES_TERM(7) CYCLELANES_TERM(6) CYCLELANES_TERM(5) CYCLELANES_TERM(4) CYCLELANES_TERM(3)
        CYCLELANES_TERM(2) CYCLELANES_TERM(1) CYCLELANES_TERM(0)
#undef CYCLELANES_TERM
        default: break;
      }
    };
    // Wrap points: the outputs whose second sum starts at input rp put their first aside.
    auto wrapAt = [&](int rp) __attribute__((always_inline)) {
#pragma GCC unroll 8
      for (int g = 0; g < G; ++g)
        if (split[g] < Lp && d[g] + split[g] == rp) stash(g);
    };
    int ev = 0;
    const int nWraps = Split ? s.nWraps : 0;
    if constexpr (Steps >= 0) {
      // Input R < depth: the outputs with d <= R, unrolled.
      [&]<int... R>(std::integer_sequence<int, R...>) __attribute__((always_inline)) {
        [[maybe_unused]] auto row = [&]<int Rp>(std::integral_constant<int, Rp>) __attribute__((always_inline)) {
          if (ev < nWraps && s.wraps[ev] == Rp) wrapAt(Rp), ++ev;
          load(Rp);
          [&]<int... g>(std::integer_sequence<int, g...>) __attribute__((always_inline)) {
            ((kD[g] <= Rp ? term(g, Rp) : void()), ...);
          }(std::make_integer_sequence<int, G>{});
        };
        (row(std::integral_constant<int, R>{}), ...);
      }(std::make_integer_sequence<int, kD[0]>{});
    } else {
      int f = G;
      for (int rp = 0; rp < hi; ++rp) {
        while (f > 0 && d[f - 1] <= rp) --f;
        if (ev < nWraps && s.wraps[ev] == rp) wrapAt(rp), ++ev;
        load(rp);
        from(f, rp);
      }
    }
    int at = hi;
    for (; ev < nWraps && s.wraps[ev] < coreTo; ++ev) {
      core(at, s.wraps[ev]);
      at = s.wraps[ev];
      wrapAt(at);
    }
    core(at, coreTo);
    if constexpr (Steps >= 0) {
      // Input Lp + K, K < depth: the outputs with d > K, unrolled.
      [&]<int... K>(std::integer_sequence<int, K...>) __attribute__((always_inline)) {
        [[maybe_unused]] auto row = [&]<int Kp>(std::integral_constant<int, Kp>) __attribute__((always_inline)) {
          if (ev < nWraps && s.wraps[ev] == Lp + Kp) wrapAt(Lp + Kp), ++ev;
          load(Lp + Kp);
          [&]<int... g>(std::integer_sequence<int, g...>) __attribute__((always_inline)) {
            ((kD[g] > Kp ? term(g, Lp + Kp) : void()), ...);
          }(std::make_integer_sequence<int, G>{});
        };
        (row(std::integral_constant<int, K>{}), ...);
      }(std::make_integer_sequence<int, kD[0]>{});
    } else {
      int e = G;
      for (int k = 0; k < hi; ++k) {
        while (e > 0 && d[e - 1] <= k) --e;
        if (ev < nWraps && s.wraps[ev] == Lp + k) wrapAt(Lp + k), ++ev;
        load(Lp + k);
        before(e, Lp + k);
      }
    }
  }
#pragma GCC unroll 8
  for (int g = 0; g < G; ++g) {
    if (Split && split[g] < Lp) acc[g] = first[g] + acc[g];
    std::memcpy(out + g * W, &acc[g], Bytes);
  }
}

// W x W transpose of rows src + r * stride (r < W) into out[i] (lane r: row r's element i).
template <class T, int Bytes, class V>
[[gnu::always_inline]] inline void transposeRows(const T *src, long long stride, V (&out)[Bytes / sizeof(T)]) {
  if constexpr (std::is_same_v<T, double> && Bytes == 64) {
    ::simd::transposeDoubles8x8Avx512(src, stride, out);
  } else if constexpr (std::is_same_v<T, double> && Bytes == 32) {
    ::simd::transposeDoubles4x4(src, stride, out);
  } else {
    static_assert(std::is_same_v<T, float> && Bytes == 32, "a transpose for this width");
    ::simd::transposeFloats8x8(src, stride, out);
  }
}

// Groups [g0, g1) of W channels: channel c's frame at x + c * xStride (F inputs), its ring (only
// read) at ring + c * Lp with the next input at j0, its outputs at y + c * yStride (output o of the
// frame at y[o]). `tile` holds (history + max(tileInputs(Bytes), maxGap)) * W elements, `stage`
// (kStageOutputs + kGroupOutputs) * W.
template <bool Split, class T, int Bytes>
[[gnu::always_inline]] inline void channelGroups(const ChannelPlan<T> &p, const T *x, long long xStride, int F,
                                                 const T *ring, int j0, T *y, long long yStride, long long g0,
                                                 long long g1, T *tile, T *stage) {
  typedef T V __attribute__((vector_size(Bytes)));
  constexpr int W = Bytes / int(sizeof(T)), G = kGroupOutputs;
  const int Lp = p.Lp, S = Lp - 1;
  const long long H = p.history, cap = H + std::max<long long>(tileInputs(Bytes), p.maxGap);
  const long long end = S + static_cast<long long>(F);  // sequence positions: S past inputs, then the frame
  // Sequence positions [from, to) into tile rows from row `row` on.
  auto fill = [&](long long from, long long to, long long row) __attribute__((always_inline)) {
    long long pos = from;
    for (; pos < std::min<long long>(to, S); ++pos, ++row)
      for (int c = 0; c < W; ++c) tile[row * W + c] = ring[c * Lp + (j0 + S - pos) % Lp];
    for (; pos + W <= std::min(to, end); pos += W, row += W) {
      V o[W];
      transposeRows<T, Bytes>(x + (pos - S), xStride, o);
#pragma GCC unroll 16
      for (int i = 0; i < W; ++i) std::memcpy(tile + (row + i) * W, &o[i], Bytes);
    }
    for (; pos < to; ++pos, ++row)
      for (int c = 0; c < W; ++c) tile[row * W + c] = pos < end ? x[c * xStride + (pos - S)] : T{};
  };
  // Staged outputs [oStage, oStage + staged) to the channels; whole squares only unless `all`.
  long long oStage = g0 * G, staged = 0;
  // Where every channel's outputs have the same place in a cache line, the first few go one by
  // one so that the vector stores that follow are whole lines.
  const bool sameAlignment = (yStride * sizeof(T)) % 64 == 0 && reinterpret_cast<uintptr_t>(y) % sizeof(T) == 0;
  const bool stream = sameAlignment && p.outputs * W * static_cast<long long>(sizeof(T)) >= kStreamBytes;
  auto flush = [&](bool all) __attribute__((always_inline)) {
    const long long valid = std::max<long long>(0, std::min(staged, p.outputs - oStage));
    long long r = 0;
    if (sameAlignment) {
      const long long lead = std::min<long long>(
          valid, (64 - reinterpret_cast<uintptr_t>(y + oStage) % 64) % 64 / sizeof(T));
      for (; r < lead; ++r)
        for (int c = 0; c < W; ++c) y[c * yStride + oStage + r] = stage[r * W + c];
    }
    if constexpr (std::is_same_v<T, double> && Bytes == 64) {
      if (stream && reinterpret_cast<uintptr_t>(y + oStage + r) % 64 == 0) {
        for (; r + W <= valid; r += W) {
          V o[W];
          transposeRows<T, Bytes>(stage + r * W, W, o);
#pragma GCC unroll 16
          for (int c = 0; c < W; ++c)
            asm("vmovntpd %g[v], %[m]" : [m] "=m"(*reinterpret_cast<V *>(y + c * yStride + oStage + r)) : [v] "v"(o[c]));
        }
      }
    }
    for (; r + W <= valid; r += W) {
      V o[W];
      transposeRows<T, Bytes>(stage + r * W, W, o);
#pragma GCC unroll 16
      for (int c = 0; c < W; ++c) std::memcpy(y + c * yStride + oStage + r, &o[c], Bytes);
    }
    if (all) {
      for (; r < valid; ++r)
        for (int c = 0; c < W; ++c) y[c * yStride + oStage + r] = stage[r * W + c];
      oStage += staged, staged = 0;
      return;
    }
    std::memmove(stage, stage + r * W, static_cast<size_t>(staged - r) * W * sizeof(T));
    oStage += r, staged -= r;
  };
  if (g0 >= g1) return;
  // The first tile starts at the oldest input of group g0.
  // Tiles end at the newest input the last group reads (short frames fill no more than they use).
  const long long last = S + p.newest(g1 - 1) + 1;
  long long P0 = std::max<long long>(0, S + p.newest(g0) - H), P1 = std::min(P0 + cap, last);
  fill(P0, P1, 0);
  long long g = g0, periodBase = S + g0 / p.perPeriod * p.periodInputs;
  const GroupShape<T> *shape = p.shapes.data() + g0 % p.perPeriod, *shapesEnd = p.shapes.data() + p.shapes.size();
  for (;;) {
    for (; g < g1; ++g) {
      const long long top = periodBase + shape->newest;
      if (top >= P1) break;
      const T *at = tile + (top - P0) * W;
      T *out = stage + staged * W;
      static_assert(kStepKernels == 32);
      switch (shape->steps) {
#define CYCLELANES_STEPS(k) \
  case k:                   \
    channelGroup<Split, T, Bytes, G, k>(at, *shape, Lp, out); \
    break;
#define CYCLELANES_STEPS4(k) CYCLELANES_STEPS(k) CYCLELANES_STEPS(k + 1) CYCLELANES_STEPS(k + 2) CYCLELANES_STEPS(k + 3)
        CYCLELANES_STEPS4(0) CYCLELANES_STEPS4(4) CYCLELANES_STEPS4(8) CYCLELANES_STEPS4(12)
        CYCLELANES_STEPS4(16) CYCLELANES_STEPS4(20) CYCLELANES_STEPS4(24) CYCLELANES_STEPS4(28)
#undef CYCLELANES_STEPS4
#undef CYCLELANES_STEPS
        default: channelGroup<Split, T, Bytes, G>(at, *shape, Lp, out);
      }
      if (++shape == shapesEnd) shape = p.shapes.data(), periodBase += p.periodInputs;
      staged += G;
      if (staged >= kStageOutputs) flush(false);
    }
    if (g >= g1) break;
    // The inputs the next groups still read move to the front; the next inputs follow.
    const long long keep = std::min(H, P1 - P0);
    std::memmove(tile, tile + (P1 - keep - P0) * W, static_cast<size_t>(keep) * W * sizeof(T));
    P0 = P1 - keep;
    const long long to = std::min(P0 + cap, last);
    fill(P1, to, keep);
    P1 = to;
  }
  flush(true);
  if (stream) _mm_sfence();  // the streamed lines reach memory before anyone reads them
}

// The lane-group loops per vector unit, compiled once each (channel_lanes_*.cpp in the
// accelerated library: the unrolled group kernels make them long to compile).
#define CYCLELANES_CHANNEL_GROUPS(T, name, isa)                                                                \
  template <bool Split>                                                                                        \
  __attribute__((target(isa))) void name(const ChannelPlan<T> &p, const T *x, long long xStride, int F,         \
                                         const T *ring, int j0, T *y, long long yStride, long long g0,         \
                                         long long g1, T *tile, T *stage);                                     \
  extern template void name<true>(const ChannelPlan<T> &, const T *, long long, int, const T *, int, T *,      \
                                  long long, long long, long long, T *, T *);                                  \
  extern template void name<false>(const ChannelPlan<T> &, const T *, long long, int, const T *, int, T *,     \
                                   long long, long long, long long, T *, T *);
CYCLELANES_CHANNEL_GROUPS(double, channelGroups512, "avx512f")
CYCLELANES_CHANNEL_GROUPS(double, channelGroups256, "avx2")
CYCLELANES_CHANNEL_GROUPS(float, channelGroups256, "avx2")
#undef CYCLELANES_CHANNEL_GROUPS

// Channels per lane group on this processor for T (0: none): eight doubles on the 512-bit unit,
// four doubles or eight floats on the 256-bit.
template <class T>
inline int channelLanes() {
  if constexpr (std::is_same_v<T, double>) {
    return simd::vectorBytes(simd::processorVectorUnit()) / int(sizeof(double));
  } else {
    return simd::hasVectorUnit(simd::VectorUnit::Bits256) ? 8 : 0;
  }
}

// Groups [g0, g1) of the plan for W channels (the width channelLanes gives, or `lanes` if not 0).
template <bool Split, class T>
void convertChannelGroups(const ChannelPlan<T> &p, int lanes, const T *x, long long xStride, int F, const T *ring,
                          int j0, T *y, long long yStride, long long g0, long long g1) {
  thread_local std::vector<T> buffer;
  const int W = lanes ? lanes : channelLanes<T>();
  // Tile and stage on cache-line boundaries: no vector load or store of theirs is split.
  constexpr long long kLine = 64 / sizeof(T);
  const long long tileSize = (p.history + std::max<long long>(tileInputs(W * sizeof(T)), p.maxGap)) * W;
  const long long stageSize = (kStageOutputs + kGroupOutputs) * W;
  buffer.resize(static_cast<size_t>(tileSize + kLine + stageSize + kLine));
  T *tile = buffer.data();
  while (reinterpret_cast<uintptr_t>(tile) % 64) ++tile;
  T *stage = tile + (tileSize + kLine - 1) / kLine * kLine;
  if constexpr (std::is_same_v<T, double>) {
    if (W == 8) return channelGroups512<Split>(p, x, xStride, F, ring, j0, y, yStride, g0, g1, tile, stage);
  }
  channelGroups256<Split>(p, x, xStride, F, ring, j0, y, yStride, g0, g1, tile, stage);
}

// A whole frame of the first `count` channels (a multiple of the lane width W): channel c's frame at
// x + c * xStride, ring at ring + c * Lp (moved on), outputs at y + c * yStride. The plan is the
// frame's (planChannels from the same ring and cycle positions).
template <bool Split, class T>
void convertChannelsInLanes(const ChannelPlan<T> &p, int lanes, int count, const T *x, long long xStride, int F,
                            T *ring, int j0, T *y, long long yStride) {
  const int W = lanes ? lanes : channelLanes<T>();
  for (int c = 0; c + W <= count; c += W)
    convertChannelGroups<Split, T>(p, W, x + c * xStride, xStride, F, ring + static_cast<long long>(c) * p.Lp, j0,
                                   y + c * yStride, yStride, 0, p.groups);
  for (int c = 0; c < count; ++c) moveRing(x + c * xStride, F, ring + static_cast<long long>(c) * p.Lp, p.Lp, j0);
}

// A frame's lane groups cut for a parallel loop, so that late or preempted threads leave less
// work behind: each lane group's output groups in `segments` runs of `perSegment` (the last takes
// the rest), each run at least about kMinSegment inputs, about kTasksPerProcessor tasks a processor.
struct ChannelTasks {
  int laneGroups = 0;
  long long segments = 1, perSegment = 0;
  long long count() const { return laneGroups * segments; }
};

template <class T>
ChannelTasks channelTasks(const ChannelPlan<T> &p, int laneGroups, int processors) {
  ChannelTasks k;
  k.laneGroups = laneGroups;
  k.perSegment = p.groups;
  if (laneGroups <= 0 || p.groups <= 0 || processors <= 1) return k;
  const long long wanted = (static_cast<long long>(kTasksPerProcessor) * processors + laneGroups - 1) / laneGroups;
  const long long inputsPerGroup = std::max<long long>(1, p.periodInputs / p.perPeriod);
  const long long most = p.groups / std::max<long long>(1, kMinSegment / inputsPerGroup);
  k.segments = std::max<long long>(1, std::min(wanted, most));
  k.perSegment = (p.groups + k.segments - 1) / k.segments;
  k.segments = (p.groups + k.perSegment - 1) / k.perSegment;
  return k;
}

// Task i of channelTasks (lane group i / segments, its output groups run i % segments): the
// outputs it gives when the whole frame is converted; the rings are only read (moveRing after).
template <bool Split, class T>
void convertChannelTask(const ChannelPlan<T> &p, const ChannelTasks &k, int lanes, long long i, const T *x,
                        long long xStride, int F, const T *ring, int j0, T *y, long long yStride) {
  const long long c = i / k.segments * lanes, s = i % k.segments;
  const long long g0 = s * k.perSegment, g1 = std::min(p.groups, g0 + k.perSegment);
  convertChannelGroups<Split, T>(p, lanes, x + c * xStride, xStride, F, ring + c * p.Lp, j0, y + c * yStride, yStride,
                                 g0, g1);
}

// Every channel of a frame (channel c at x + c * xStride, ring + c * Lp, outputs at y + c *
// yStride), all from ring position *j and cycle position *a: whole lane groups of channels in
// lanes (W = `lanes`, or channelLanes if 0), the others one at a time; j and a move on.
template <bool Split, class T>
void convertFrame(const T *x, long long xStride, int C, int F, T *ring, int Lp, int M, int L, const T *coef,
                  const int32_t *selector, const int32_t *startIdx, const int32_t *stopIdx, int *j, int *a, T *y,
                  long long yStride, int lanes = 0) {
  const int W = lanes ? lanes : channelLanes<T>();
  int done = 0;
  if (W > 0 && C >= W && F > 0) {
    thread_local ChannelPlan<T> plan;
    planChannels<Split>(plan, F, Lp, M, L, coef, selector, startIdx, stopIdx, *j, *a);
    if (plan.usable) {
      done = C / W * W;
      convertChannelsInLanes<Split>(plan, W, done, x, xStride, F, ring, *j, y, yStride);
    }
  }
  for (int c = done; c < C; ++c) {
    int jc = *j, ac = *a;
    convertChannel<Split, T>(x + c * xStride, F, ring + static_cast<long long>(c) * Lp, Lp, M, L, coef, selector,
                             startIdx, stopIdx, &jc, &ac, y + c * yStride);
  }
  *j = static_cast<int>(((*j - static_cast<long long>(F)) % Lp + Lp) % Lp);
  *a = static_cast<int>((*a + static_cast<long long>(F)) % M);
}

// A frame of C channels (channel c at x + c * xStride, ring + c * Lp, outputs at y + c * yStride),
// all from ring position j0 and cycle position a0, cut into pieces for a parallel loop: each lane
// group's output groups in runs, each other channel's frame in segments. Pieces only read the
// rings: once all are done, finish() moves every ring on.
template <bool Split, class T>
struct FrameTasks {
  const T *x = nullptr, *coef = nullptr;
  const int32_t *selector = nullptr, *startIdx = nullptr, *stopIdx = nullptr;
  T *ring = nullptr, *y = nullptr;
  long long xStride = 0, yStride = 0;
  int C = 0, F = 0, Lp = 0, M = 0, L = 0, j0 = 0, a0 = 0, W = 0, first = 0;
  ChannelPlan<T> plan;
  ChannelTasks lanes;
  Segments rest;

  // False (nothing to do here) without at least one lane group and its plan.
  bool prepare(int processors) {
    W = channelLanes<T>();
    if (W <= 0 || C < W || F <= 0) return false;
    planChannels<Split>(plan, F, Lp, M, L, coef, selector, startIdx, stopIdx, j0, a0);
    if (!plan.usable) return false;
    first = C / W * W;
    lanes = channelTasks(plan, C / W, processors);
    rest = segments<Split, T>(std::max(C - first, 1), F, Lp, M, a0, processors);
    return count() <= 0x7fffffff;
  }
  long long count() const { return lanes.count() + static_cast<long long>(C - first) * rest.count; }
  void run(long long i) const {
    if (i < lanes.count())
      return convertChannelTask<Split, T>(plan, lanes, W, i, x, xStride, F, ring, j0, y, yStride);
    const long long c = first + (i - lanes.count()) / rest.count;
    convertSegment<Split>(rest, static_cast<int>((i - lanes.count()) % rest.count), x + c * xStride, F,
                          ring + c * Lp, Lp, M, L, coef, selector, startIdx, stopIdx, j0, a0, y + c * yStride);
  }
  void finish() const {
    for (long long c = 0; c < C; ++c) moveRing(x + c * xStride, F, ring + c * Lp, Lp, j0);
  }
};

}  // namespace cyclelanes
