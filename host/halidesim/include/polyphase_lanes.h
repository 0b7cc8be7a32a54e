// Direct-form polyphase decimation of real data (input, coefficients and outputs of one type) on
// one linear input sequence, with the whole decimation periods formed in vector lanes.
//
// The output of period P sums, phase r = 0..D-1 and tap j = 0..S in this order,
// h[r*(S+1) + j] * x(n_P + r - j*D) (n_P: the period's first sample), each term added to the
// running sum as x * h + sum: the one-sample-at-a-time recurrence of the direct form. Here the
// whole periods of a frame are split into W equal runs, one per vector lane, and the input is
// transposed in blocks so that lane l of row (q*D + r) holds run l's sample of phase r in period
// q. Every load is then one aligned row, eight periods share each coefficient broadcast, the
// rows loaded for one tap serve the next three, the sums leave through an in-register transpose
// straight into each lane's outputs, and every lane adds its terms in the order above, so each
// output keeps the bits of the scalar recurrence. The period open at the start and the samples
// after the last whole period go sample by sample; the few whole periods that put the lanes'
// outputs on vector boundaries, and those the split leaves over, go side by side.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <type_traits>
#include <utility>

#include "simd/vector_unit.h"

namespace polyphase {

inline constexpr int kLaneBlockPeriods = 64;  // periods per lane transposed at a time
// Periods of blocks the rows hold after the S earlier ones: two blocks, so frames of two blocks
// need no move and the rows stay mostly in the first-level cache (with four blocks, moved down
// less often, the transposes' stores missed it).
inline constexpr int kLaneRowPeriods = 2 * kLaneBlockPeriods;
inline constexpr int kLaneMaxBytes = 64;       // the widest vector register

// Scratch elements (of any real type) that sumFrameLanes needs.
inline long long laneScratchSize(int D, int S) {
  const long long W = kLaneMaxBytes / static_cast<long long>(sizeof(float));
  const long long DS = static_cast<long long>(D) * S;
  return (S + kLaneRowPeriods) * static_cast<long long>(D) * W + 2 * DS + W;
}

namespace lanes {

// Shuffle indices of one transpose stage: rows a (indices 0..W-1) and b (W..2W-1) exchange their
// B-element blocks.
constexpr int lowIndex(int W, int B, int e) {
  const int s = e / (2 * B) * 2 * B, w = e % (2 * B);
  return w < B ? s + w : W + s + w - B;
}
constexpr int highIndex(int W, int B, int e) {
  const int s = e / (2 * B) * 2 * B, w = e % (2 * B);
  return w < B ? s + B + w : W + s + w;
}

template <int W, int B, class V, int... E>
[[gnu::always_inline]] inline void transposeStage(V *r, std::integer_sequence<int, E...>) {
#pragma GCC unroll 16
  for (int i = 0; i < W; ++i) {
    if (i & B) continue;
    const V a = r[i], b = r[i + B];
    r[i] = __builtin_shufflevector(a, b, lowIndex(W, B, E)...);
    r[i + B] = __builtin_shufflevector(a, b, highIndex(W, B, E)...);
  }
}

// Transposes the W x W matrix held in W vectors of W elements.
template <int W, int B = W / 2, class V>
[[gnu::always_inline]] inline void transpose(V *r) {
  if constexpr (B >= 1) {
    transposeStage<W, B>(r, std::make_integer_sequence<int, W>{});
    transpose<W, B / 2>(r);
  }
}

template <class V, class T>
[[gnu::always_inline]] inline void load(V &v, const T *p) {
  std::memcpy(&v, p, sizeof(V));
}

// Rows dst[i] (W elements: lane l holds src[l][i]) for i = 0..count-1.
template <class T, int Bytes>
[[gnu::always_inline]] inline void transposeIn(const T *const *src, long long count, T *dst) {
  typedef T V __attribute__((vector_size(Bytes)));
  constexpr int W = Bytes / int(sizeof(T));
  long long i = 0;
  for (; i + W <= count; i += W) {
    V r[W];
#pragma GCC unroll 16
    for (int l = 0; l < W; ++l) load(r[l], src[l] + i);
    transpose<W>(r);
#pragma GCC unroll 16
    for (int k = 0; k < W; ++k) std::memcpy(dst + (i + k) * W, &r[k], Bytes);
  }
  for (; i < count; ++i)
    for (int l = 0; l < W; ++l) dst[i * W + l] = src[l][i];
}

// K sums of every lane (acc[k] lane l: lane l's output q + k) into dst[l][q + k].
template <class T, int Bytes, int K, class V>
[[gnu::always_inline]] inline void storeLanes(V *acc, T *const *dst, long long q) {
  constexpr int W = Bytes / int(sizeof(T));
  if constexpr (K % W == 0) {
    // Each W x W square of sums turned in registers: one vector of W outputs per lane.
#pragma GCC unroll 2
    for (int g = 0; g < K; g += W) {
      transpose<W>(acc + g);
#pragma GCC unroll 16
      for (int l = 0; l < W; ++l) std::memcpy(dst[l] + q + g, &acc[g + l], Bytes);
    }
  } else {
    T sums[K * W];
    std::memcpy(sums, acc, sizeof(sums));
    for (int l = 0; l < W; ++l)
      for (int k = 0; k < K; ++k) dst[l][q + k] = sums[k * W + l];
  }
}

// Periods q = 0..count-1 of every lane: U points at the row of period 0, phase 0 (earlier
// periods, down to -S, precede it); lane l's sum of period q goes to dst[l][q]. K independent
// sums in flight per lane; J taps per step (the step's K + J - 1 rows serve all of them).
// Meanwhile the `ahead` elements at each next[l] are fetched, a share per group of sums (the frame
// streams from memory when it exceeds the caches), with the non-temporal hint: it held the sums up
// less than the second-level one (measured 3-5% faster, more where the frames come from memory).
template <class T, int Bytes, int K = 8, int J = 4>
[[gnu::always_inline]] inline void periods(const T *U, const T *h, int D, int S, int count, T *const *dst,
                                           const T *const *next, long long ahead) {
  typedef T V __attribute__((vector_size(Bytes)));
  constexpr int W = Bytes / int(sizeof(T));
  constexpr long long kLine = 64 / sizeof(T);
  const int L = S + 1;
  const long long period = static_cast<long long>(D) * W;
  const long long groups = count / K;
  const long long share = groups ? (ahead + groups * kLine - 1) / (groups * kLine) * kLine : 0;
  long long fetched = 0;
  int q = 0;
  for (; q + K <= count; q += K) {
    for (const long long end = std::min(ahead, fetched + share); fetched < end; fetched += kLine)
      for (int l = 0; l < W; ++l) __builtin_prefetch(next[l] + fetched, 0, 0);
    V acc[K];
#pragma GCC unroll 8
    for (int k = 0; k < K; ++k) acc[k] = V{};
    for (int r = 0; r < D; ++r) {
      const T *base = U + (static_cast<long long>(q) * D + r) * W;
      const T *hr = h + r * L;
      int j = 0;
      for (; j + J <= L; j += J) {
        // v[i]: the row of period q - j - (J - 1) + i.
        const T *first = base - (j + J - 1) * period;
        V v[K + J - 1];
#pragma GCC unroll 16
        for (int i = 0; i < K + J - 1; ++i) load(v[i], first + i * period);
#pragma GCC unroll 4
        for (int t = 0; t < J; ++t) {
          const T c = hr[j + t];
#pragma GCC unroll 8
          for (int k = 0; k < K; ++k) acc[k] = v[k + J - 1 - t] * c + acc[k];
        }
      }
      for (; j < L; ++j) {
        const T *first = base - j * period;
        const T c = hr[j];
#pragma GCC unroll 8
        for (int k = 0; k < K; ++k) {
          V v;
          load(v, first + k * period);
          acc[k] = v * c + acc[k];
        }
      }
    }
    storeLanes<T, Bytes, K>(acc, dst, q);
  }
  for (; q < count; ++q) {
    V acc = V{};
    for (int r = 0; r < D; ++r) {
      const T *base = U + (static_cast<long long>(q) * D + r) * W;
      for (int j = 0; j < L; ++j) {
        V v;
        load(v, base - j * period);
        acc = v * h[r * L + j] + acc;
      }
    }
    storeLanes<T, Bytes, 1>(&acc, dst, q);
  }
}

// The vector steps of one type and register width, each compiled for its instruction set on its
// own (a clean register allocation for each loop).
#define POLYPHASE_LANE_STEPS(name, T, isa, bytes)                                                                \
  struct name {                                                                                                  \
    static constexpr int kBytes = bytes;                                                                         \
    __attribute__((target(isa), noinline)) static void in(const T *const *src, long long count, T *dst) {        \
      transposeIn<T, bytes>(src, count, dst);                                                                    \
    }                                                                                                            \
    /* count elements, a whole number of vectors, to `to` at or before `from` (the ranges may     \
       overlap: each vector is read before anything after it is written; the library's move      \
       measured 4-5% slower on the whole frame for these few kilobytes) */                        \
    __attribute__((target(isa), noinline)) static void copy(const T *from, long long count, T *to) {              \
      typedef T V __attribute__((vector_size(bytes)));                                                           \
      for (long long i = 0; i < count; i += bytes / static_cast<long long>(sizeof(T))) {                          \
        V v;                                                                                                     \
        std::memcpy(&v, from + i, bytes);                                                                        \
        std::memcpy(to + i, &v, bytes);                                                                          \
      }                                                                                                          \
    }                                                                                                            \
    __attribute__((target(isa), noinline)) static void sums(const T *U, const T *h, int D, int S, int count,    \
                                                            T *const *dst, const T *const *next,                 \
                                                            long long ahead) {                                   \
      periods<T, bytes>(U, h, D, S, count, dst, next, ahead);                                                    \
    }                                                                                                            \
  };
POLYPHASE_LANE_STEPS(Double512, double, "avx512f", 64)
POLYPHASE_LANE_STEPS(Double256, double, "avx2", 32)
POLYPHASE_LANE_STEPS(Float512, float, "avx512f", 64)
POLYPHASE_LANE_STEPS(Float256, float, "avx2", 32)
#undef POLYPHASE_LANE_STEPS

// One channel's frame; see sumFrameLanes.
template <class Steps, class T>
void frame(const T *x, const T *history, const T *h, int D, int S, int F,
           int32_t &phase, T &sum, T *y, int32_t &out, T *scratch) {
  constexpr int Bytes = Steps::kBytes;
  constexpr int W = Bytes / int(sizeof(T));
  const int L = S + 1;
  const long long DS = static_cast<long long>(D) * S;
  // Scratch: the transposed rows U (the S earlier periods, then room for two blocks), then the
  // history followed by the frame's first samples, so that runs reaching before the frame are
  // contiguous.
  const auto misalign = reinterpret_cast<uintptr_t>(scratch) % Bytes;
  T *U = scratch + (misalign ? (Bytes - misalign) / sizeof(T) : 0);
  T *linear = U + (S + kLaneRowPeriods) * static_cast<long long>(D) * W;
  const long long head = std::min<long long>(F, DS);
  std::memcpy(linear, history, sizeof(T) * static_cast<size_t>(DS));
  std::memcpy(linear + DS, x, sizeof(T) * static_cast<size_t>(head));
  const T *before = linear + DS;  // before[n] is sample n for -DS <= n < head
  auto at = [&](long long n) { return n < 0 ? before[n] : x[n]; };

  long long n = 0;
  T s = sum;
  int32_t ph = phase, o = out;
  auto sample = [&]() {
    const T *hp = h + ph * L;
    s = at(n) * hp[0] + s;
    for (int j = 1; j <= S; ++j) s = at(n - static_cast<long long>(j) * D) * hp[j] + s;
    ++n;
    if (++ph >= D) {
      y[o++] = s;
      s = T(0);
      ph = 0;
    }
  };
  while (ph != 0 && n < F) sample();
  // The lanes and the side-by-side sums start each period from +0: a sum carried into a period
  // boundary with other bits (a -0, or a value the caller left) goes through its period here.
  if (n < F && (s != T(0) || std::signbit(s))) {
    do sample();
    while (ph != 0 && n < F);
  }

  // Whole periods outside the lanes: up to eight sums side by side, each adding its terms in the
  // recurrence's order, so that the additions of one sum do not wait on one another's.
  auto side = [&](auto count) {
    constexpr int G = decltype(count)::value;
    T acc[G] = {};
    for (int r = 0; r < D; ++r)
      for (int j = 0; j <= S; ++j) {
        const T c = h[r * L + j];
        const long long first = n + r - static_cast<long long>(j) * D;
#pragma GCC unroll 8
        for (int i = 0; i < G; ++i) acc[i] = at(first + static_cast<long long>(i) * D) * c + acc[i];
      }
    for (int i = 0; i < G; ++i) y[o++] = acc[i];
    n += static_cast<long long>(G) * D;
  };

  // Runs of perLane whole periods, one per lane, from sample n. When the runs are a whole number
  // of vectors long, every run starts at the same offset from a vector boundary, and the blocks'
  // transposes (after the first) start that many rows early so that every load is aligned (split
  // loads measured 3-4% slower).
  const long long unit = W / std::gcd(W, D);  // periods that make a run a whole number of vectors
  auto lanes = [&](long long perLane) {
    const bool alignedLoads = perLane % unit == 0 && DS >= W;
    const long long offset = static_cast<long long>(reinterpret_cast<uintptr_t>(x + n) / sizeof(T) % W);
    const long long laneSpan = perLane * D;
    // Lane l's run starts at sample n + l * laneSpan; its S earlier periods come first.
    const T *src[W];
    for (int l = 0; l < W; ++l) {
      const long long a = n + l * laneSpan - DS;
      src[l] = a < 0 ? before + a : x + a;
    }
    Steps::in(src, DS, U);
    long long filled = 0;  // periods in U after the S earlier ones
    T *dst[W];
    for (long long p0 = 0; p0 < perLane; p0 += kLaneBlockPeriods) {
      const int count = static_cast<int>(std::min<long long>(kLaneBlockPeriods, perLane - p0));
      if (filled + count > kLaneRowPeriods) {
        // The last S periods become the earlier periods of the next blocks.
        Steps::copy(U + filled * D * W, DS * W, U);
        filled = 0;
      }
      T *const rows = U + (DS + filled * D) * W;
      // Rows reached back over hold the same samples already (the S earlier periods lie before).
      const long long early = alignedLoads && p0 > 0 ? (offset + p0 * D) % W : 0;
      for (int l = 0; l < W; ++l) src[l] = x + n + l * laneSpan + p0 * D - early;
      Steps::in(src, static_cast<long long>(count) * D + early, rows - early * W);
      // The input two blocks on is fetched while this block is summed.
      const long long from = (p0 + 2 * kLaneBlockPeriods) * D;
      const long long ahead = std::max<long long>(0, std::min<long long>(kLaneBlockPeriods * D, laneSpan - from));
      for (int l = 0; l < W; ++l) {
        dst[l] = y + o + l * perLane + p0;
        if (ahead) src[l] = x + n + l * laneSpan + from;
      }
      Steps::sums(rows, h, D, S, count, dst, src, ahead);
      filled += count;
    }
    o += static_cast<int32_t>(W * perLane);
    n += W * laneSpan;
  };

  // Outputs on whole vectors: runs a whole number of vectors long also put every run's outputs at
  // the same offset from a vector boundary, so up to W - 1 periods go side by side first to make
  // that offset 0, and every group of eight sums stores whole vectors (measured about 2% faster;
  // wider vectors store a group's sums one by one). The periods such runs leave go through the
  // lanes again in shorter runs. Only long runs gain: with 128 periods a run it was 3-4% slower.
  if (W <= 8 && (F - n) / D / W >= 32 * W && reinterpret_cast<uintptr_t>(y) % sizeof(T) == 0) {
    const long long head = (W - static_cast<long long>(reinterpret_cast<uintptr_t>(y + o) / sizeof(T) % W)) % W;
    if (head & 4) side(std::integral_constant<int, 4>{});
    if (head & 2) side(std::integral_constant<int, 2>{});
    if (head & 1) side(std::integral_constant<int, 1>{});
    lanes((F - n) / D / W / W * W);
  }
  if (const long long perLane = (F - n) / D / W; perLane > 0) lanes(perLane);
  while (n + 8LL * D <= F) side(std::integral_constant<int, 8>{});
  if (n + 4LL * D <= F) side(std::integral_constant<int, 4>{});
  if (n + 2LL * D <= F) side(std::integral_constant<int, 2>{});
  while (n < F) sample();
  sum = s;
  phase = ph;
  out = o;
}

// The widest vector the lanes may use (tests narrow it to run the narrower forms too).
inline int &vectorBytesLimit() {
  static int limit = kLaneMaxBytes;
  return limit;
}

inline int vectorBytes() {
  const int bytes = simd::vectorBytes(simd::processorVectorUnit());
  return std::min(bytes, vectorBytesLimit());
}

}  // namespace lanes

// Whether sumFrameLanes runs on this processor.
inline bool lanesAvailable() { return lanes::vectorBytes() != 0; }

// One channel's frame of F samples of real T (float or double): x the frame, history[D*S + n]
// the sample n < 0 before it (n >= -D*S), h the D polyphase rows of S + 1 taps in tap order;
// phase, the running sum and the output index (outputs written at y[out]) are updated. scratch
// holds laneScratchSize(D, S) elements. Needs lanesAvailable().
template <class T>
inline void sumFrameLanes(const T *x, const T *history, const T *h, int D, int S, int F, int32_t &phase, T &sum,
                          T *y, int32_t &out, T *scratch) {
  using namespace lanes;
  using Wide = std::conditional_t<std::is_same_v<T, double>, Double512, Float512>;
  using Narrow = std::conditional_t<std::is_same_v<T, double>, Double256, Float256>;
  if (vectorBytes() == 64)
    frame<Wide>(x, history, h, D, S, F, phase, sum, y, out, scratch);
  else
    frame<Narrow>(x, history, h, D, S, F, phase, sum, y, out, scratch);
}

}  // namespace polyphase
