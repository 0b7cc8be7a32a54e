// The transposed-form frame kernel of real data of one type for long frames: the same outputs,
// states and partial sums, bit for bit, as decimateTDFFrame, most outputs formed in vector lanes.
//
// Unrolled, the transposed form's output of block b is
//   y_b = ((s_{b-m+1}[m-1] + s_{b-m+2}[m-2]) + ...) + s_b[0],
// where s_b[t] sums block b's products with tap t of each phase, in time order:
//   s_b[t] = ((h[D-1][t] x_b0 + h[D-2][t] x_b1) + ...) + h[0][t] x_b(D-1),
// and the states after block B are z_B[t] = (s_{B-m+2+t}[m-1] + ...) + s_B[t+1]. Outputs whose
// blocks all lie in the frame are therefore independent sums of the frame's inputs: they are
// formed side by side in lanes over transposed input (see polyphase_lanes.h), each in exactly
// this order. The open block and the m - 1 blocks after it run through the sample-by-sample
// kernel (they need the carried states), the blocks the lane split leaves over and the states at
// the end follow the formulas above, the samples after the last whole block run sample by sample
// again.
#pragma once

#include <polyphase_lanes.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "tdf_frame_kernels.h"

namespace firdecim {
namespace tdflanes {

using polyphase::lanes::load;
using polyphase::lanes::storeLanes;

// s[k] = s_{q+k-t}[t] for the G blocks q .. q+G-1 of every lane. U points at the row of block 0's
// first sample (the m - 1 earlier blocks precede it); row q*D + i holds the lanes' i-th samples
// of block q, which meet the coefficients of phase D-1-i.
template <class T, int Bytes, int G, class V>
[[gnu::always_inline]] inline void tapSums(const T *U, const T *h, int D, int m, int q, int t, V *s) {
  constexpr int W = Bytes / int(sizeof(T));
  const long long period = static_cast<long long>(D) * W;
  const T *first = U + static_cast<long long>(q - t) * period;
  const T c0 = h[static_cast<long long>(D - 1) * m + t];
#pragma GCC unroll 8
  for (int k = 0; k < G; ++k) {
    load(s[k], first + k * period);
    s[k] = s[k] * c0;
  }
  for (int i = 1; i < D; ++i) {
    const T c = h[static_cast<long long>(D - 1 - i) * m + t];
#pragma GCC unroll 8
    for (int k = 0; k < G; ++k) {
      V v;
      load(v, first + k * period + i * W);
      s[k] = s[k] + v * c;
    }
  }
}

// Outputs of blocks q .. q+G-1 of every lane into dst[l][...].
template <class T, int Bytes, int G>
[[gnu::always_inline]] inline void blockGroup(const T *U, const T *h, int D, int m, int q, T *const *dst) {
  typedef T V __attribute__((vector_size(Bytes)));
  V acc[G];
  tapSums<T, Bytes, G>(U, h, D, m, q, m - 1, acc);
  for (int t = m - 2; t >= 0; --t) {
    V s[G];
    tapSums<T, Bytes, G>(U, h, D, m, q, t, s);
#pragma GCC unroll 8
    for (int k = 0; k < G; ++k) acc[k] = acc[k] + s[k];
  }
  storeLanes<T, Bytes, G>(acc, dst, q);
}

template <class T, int Bytes, int K = 8>
[[gnu::always_inline]] inline void blocks(const T *U, const T *h, int D, int m, int count, T *const *dst) {
  int q = 0;
  for (; q + K <= count; q += K) blockGroup<T, Bytes, K>(U, h, D, m, q, dst);
  for (; q < count; ++q) blockGroup<T, Bytes, 1>(U, h, D, m, q, dst);
}

#define FIRDN_TDF_LANE_STEPS(name, T, isa, bytes, transposeSteps)                                               \
  struct name {                                                                                                 \
    static constexpr int kBytes = bytes;                                                                        \
    static void in(const T *const *src, long long count, T *dst) { transposeSteps::in(src, count, dst); }      \
    __attribute__((target(isa), noinline)) static void sums(const T *U, const T *h, int D, int m, int count,   \
                                                            T *const *dst) {                                    \
      blocks<T, bytes>(U, h, D, m, count, dst);                                                                 \
    }                                                                                                           \
  };
FIRDN_TDF_LANE_STEPS(Double512, double, "avx512f", 64, polyphase::lanes::Double512)
FIRDN_TDF_LANE_STEPS(Double256, double, "avx2", 32, polyphase::lanes::Double256)
FIRDN_TDF_LANE_STEPS(Float512, float, "avx512f", 64, polyphase::lanes::Float512)
FIRDN_TDF_LANE_STEPS(Float256, float, "avx2", 32, polyphase::lanes::Float256)
#undef FIRDN_TDF_LANE_STEPS

// Scratch elements of one channel's frame.
inline long long scratchSize(int D, int m) {
  const long long W = polyphase::kLaneMaxBytes / static_cast<long long>(sizeof(float));
  return (m - 1 + polyphase::kLaneBlockPeriods) * static_cast<long long>(D) * W + W;
}

// One channel's frame of F samples: partial sums s (m), states z (m - 1), outputs at y[j];
// phase p and output index j updated.
template <class Steps, class T>
void channel(const T *x, int F, const T *h, T *s, T *z, T *y, int32_t &p, int32_t &j, int m, int D,
             T *scratch) {
  constexpr int Bytes = Steps::kBytes;
  constexpr int W = Bytes / int(sizeof(T));
  const long long open = p == D - 1 ? 0 : p + 1;  // samples left in the open block
  const long long head = open + static_cast<long long>(m - 1) * D;
  const long long perLane = F > head ? (F - head) / D / W : 0;
  if (perLane == 0 || p < 0 || p >= D) {
    decimateTDFChannel<PlainTaps>(x, F, h, s, z, y, static_cast<T *>(nullptr), p, j, m, D);
    return;
  }
  decimateTDFChannel<PlainTaps>(x, static_cast<int>(head), h, s, z, y, static_cast<T *>(nullptr), p, j, m, D);

  // Lane l's outputs are blocks l * perLane + q after the head; its rows start m - 1 blocks
  // earlier, inside the frame.
  const long long laneSpan = perLane * D, earlier = static_cast<long long>(m - 1) * D;
  const auto misalign = reinterpret_cast<uintptr_t>(scratch) % Bytes;
  T *U = scratch + (misalign ? (Bytes - misalign) / sizeof(T) : 0);
  const T *src[W];
  T *dst[W];
  for (int l = 0; l < W; ++l) src[l] = x + open + l * laneSpan;
  Steps::in(src, earlier, U);
  for (long long q0 = 0; q0 < perLane; q0 += polyphase::kLaneBlockPeriods) {
    const int count = static_cast<int>(std::min<long long>(polyphase::kLaneBlockPeriods, perLane - q0));
    for (int l = 0; l < W; ++l) {
      src[l] = x + head + l * laneSpan + q0 * D;
      dst[l] = y + j + l * perLane + q0;
    }
    Steps::in(src, static_cast<long long>(count) * D, U + earlier * W);
    Steps::sums(U + earlier * W, h, D, m, count, dst);
    // The last m - 1 blocks become the next block's earlier ones.
    std::memmove(U, U + static_cast<long long>(count) * D * W, sizeof(T) * static_cast<size_t>(earlier * W));
  }
  j += static_cast<int32_t>(W * perLane);

  // Block b (starting at sample b * D from `at`), tap t.
  auto blockSum = [&](long long start, int t) {
    T v = h[static_cast<long long>(D - 1) * m + t] * x[start];
    for (int i = 1; i < D; ++i) v = v + h[static_cast<long long>(D - 1 - i) * m + t] * x[start + i];
    return v;
  };
  // (s_{b-n}[n + e] + s_{b-n+1}[n + e - 1]) + ... + s_b[e], block b starting at sample `start`.
  auto chain = [&](long long start, int n, int e) {
    T v = blockSum(start - static_cast<long long>(n) * D, n + e);
    for (int i = 1; i <= n; ++i) v = v + blockSum(start - static_cast<long long>(n - i) * D, n + e - i);
    return v;
  };
  long long at = head + W * laneSpan;
  for (; at + D <= F; at += D) y[j++] = chain(at, m - 1, 0);
  const long long last = at - D;  // the last whole block
  for (int t = 0; t + 1 < m; ++t) z[t] = chain(last, m - 2 - t, t + 1);
  for (int t = 0; t < m; ++t) s[t] = blockSum(last, t);
  decimateTDFChannel<PlainTaps>(x + at, static_cast<int>(F - at), h, s, z, y, static_cast<T *>(nullptr), p, j, m,
                                D);
}

}  // namespace tdflanes

// The types the lanes take: real data of one type.
template <class In, class Coef, class Out>
inline constexpr bool kTDFLaneTypes =
    std::is_same_v<In, Coef> && std::is_same_v<In, Out> && std::is_floating_point_v<In>;

// Scratch elements decimateTDFFrameFast needs.
inline long long tdfFastScratchSize(int D, int m) { return tdflanes::scratchSize(D, m); }

// decimateTDFFrame with the lanes for real data of one type on a processor with vector units.
template <class In, class Coef, class Out>
void decimateTDFFrameFast(const In *input, const Coef *h, Out *states, Out *sums, Out *output, int32_t *phaseIdx,
                          int32_t *outIdx, int C, int m, int D, int n, int r, In *scratch) {
  if constexpr (kTDFLaneTypes<In, Coef, Out>) {
    const int bytes = polyphase::lanes::vectorBytes();
    if (bytes != 0 && m >= 2) {
      using namespace tdflanes;
      const bool dbl = std::is_same_v<In, double>;
      const int32_t p0 = *phaseIdx, j0 = *outIdx;
      int32_t p = p0, j = j0;
      for (int c = 0; c < C; ++c) {
        p = p0, j = j0;
        const In *x = input + static_cast<long long>(c) * n;
        Out *s = sums + static_cast<long long>(c) * m, *z = states + static_cast<long long>(c) * (m - 1);
        Out *y = output + static_cast<long long>(c) * r;
        if (bytes == 64)
          channel<std::conditional_t<dbl, tdflanes::Double512, tdflanes::Float512>>(x, n, h, s, z, y, p, j, m, D,
                                                                                  scratch);
        else
          channel<std::conditional_t<dbl, tdflanes::Double256, tdflanes::Float256>>(x, n, h, s, z, y, p, j, m, D,
                                                                                  scratch);
      }
      *phaseIdx = p, *outIdx = j;
      return;
    }
  }
  decimateTDFFrame(input, h, states, sums, output, phaseIdx, outIdx, C, m, D, n, r);
}

}  // namespace firdecim
