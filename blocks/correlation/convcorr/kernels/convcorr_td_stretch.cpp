// Time-domain sums of real operands as stretches of lanes, on the 512-bit unit.
//
// A stretch lays rows * W consecutive outputs out as W lanes of `rows` outputs each (lane l holds
// outputs base + l * rows + t, t the row). Its inputs go once into a row buffer where row q, lane l
// is u[base - (n2 - 1) + l * rows + q]; output row t then reads row t + (n2 - 1) - j at tap j
// (convolution) or row t + j (correlation), one aligned vector. A block of K output rows keeps the
// K input rows it needs in registers and moves them by one row per tap: a tap costs one row load
// and one load of the tap in every lane (from a table made once: a broadcast per tap took a vector
// slot of the inner loop) for K products. Each lane starts from zero and adds its terms in
// ascending j, the bits of the plain sums. Inputs outside operand 1 read as zero: an output whose
// terms run past an end gets 0 * v[j] at those taps, which leaves its sum as it is when v[j] is
// finite (a sum started from +0 is never -0).
#include "convcorr_td_stretch.h"

#include <immintrin.h>

#include <cstddef>
#include <cstring>

namespace convcorr {

namespace {

#define STRETCH_INLINE inline __attribute__((always_inline))

// Most rows per stretch, the row buffer's size (measured best near 120 for 4096 by 64 in double
// precision, near 64 in single).
constexpr int kStretchRows = 120;
constexpr int kStretchRowsSingle = 64;

#pragma GCC push_options
#pragma GCC target("avx512f,avx512dq,avx512vl,avx512bw")

// W x W values: dst[c * dstStride + r] = src[r * srcStride + c], moved in 256-bit pieces
// (measured faster than 512-bit shuffles).
template <class V, class T>
STRETCH_INLINE void transpose(const T *src, std::ptrdiff_t srcStride, T *dst, std::ptrdiff_t dstStride) {
  constexpr int W = sizeof(V) / sizeof(T);
  if constexpr (W == 8 && sizeof(T) == 8) {
#pragma GCC unroll 2
    for (int rh = 0; rh < 8; rh += 4)
#pragma GCC unroll 2
      for (int ch = 0; ch < 8; ch += 4) {
        const double *b = src + rh * srcStride + ch;
        const auto pair = [&](std::ptrdiff_t lowRow, std::ptrdiff_t highRow, int c) {
          return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(b + lowRow * srcStride + c)),
                                      _mm_loadu_pd(b + highRow * srcStride + c), 1);
        };
        const __m256d x0 = pair(0, 2, 0), x1 = pair(1, 3, 0), x2 = pair(0, 2, 2), x3 = pair(1, 3, 2);
        double *d = dst + ch * dstStride + rh;
        _mm256_storeu_pd(d, _mm256_unpacklo_pd(x0, x1));
        _mm256_storeu_pd(d + dstStride, _mm256_unpackhi_pd(x0, x1));
        _mm256_storeu_pd(d + 2 * dstStride, _mm256_unpacklo_pd(x2, x3));
        _mm256_storeu_pd(d + 3 * dstStride, _mm256_unpackhi_pd(x2, x3));
      }
  } else {
    // Singles: four 8 x 8 squares, each as two 4 x 4 squares side by side in 128-bit lanes.
#pragma GCC unroll 2
    for (int rh = 0; rh < 16; rh += 8)
#pragma GCC unroll 2
      for (int ch = 0; ch < 16; ch += 8) {
        const float *b = src + rh * srcStride + ch;
        float *d = dst + ch * dstStride + rh;
#pragma GCC unroll 2
        for (int c = 0; c < 8; c += 4) {
          // t_i: columns c .. c + 3 of row i in the low lane, of row i + 4 in the high lane.
          __m256 t[4];
#pragma GCC unroll 4
          for (int i = 0; i < 4; ++i)
            t[i] = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(b + i * srcStride + c)),
                                        _mm_loadu_ps(b + (i + 4) * srcStride + c), 1);
          const __m256 a0 = _mm256_unpacklo_ps(t[0], t[1]), a1 = _mm256_unpackhi_ps(t[0], t[1]);
          const __m256 a2 = _mm256_unpacklo_ps(t[2], t[3]), a3 = _mm256_unpackhi_ps(t[2], t[3]);
          _mm256_storeu_ps(d + c * dstStride, _mm256_shuffle_ps(a0, a2, 0x44));
          _mm256_storeu_ps(d + (c + 1) * dstStride, _mm256_shuffle_ps(a0, a2, 0xEE));
          _mm256_storeu_ps(d + (c + 2) * dstStride, _mm256_shuffle_ps(a1, a3, 0x44));
          _mm256_storeu_ps(d + (c + 3) * dstStride, _mm256_shuffle_ps(a1, a3, 0xEE));
        }
      }
  }
}

// a + b and a * b with a as the first source: where both are NaN the result is a's, the NaN the
// other optimised sums pass on (for the operators the compiler takes either order).
template <class V>
STRETCH_INLINE V addInOrder(V a, V b) {
  V s;
  if constexpr (sizeof(a[0]) == 8)
    asm("vaddpd %2, %1, %0" : "=v"(s) : "v"(a), "v"(b));
  else
    asm("vaddps %2, %1, %0" : "=v"(s) : "v"(a), "v"(b));
  return s;
}
template <class V>
STRETCH_INLINE V multiplyInOrder(V a, V b) {
  V p;
  if constexpr (sizeof(a[0]) == 8)
    asm("vmulpd %2, %1, %0" : "=v"(p) : "v"(a), "v"(b));
  else
    asm("vmulps %2, %1, %0" : "=v"(p) : "v"(a), "v"(b));
  return p;
}

// Taps j0 .. j0 + K - 1 of output rows t .. t + K - 1 (j0 a multiple of K, so that each slot is
// known when compiling; Partial: stop at n2). Slot s of r holds input row first + ((s - j) mod K)
// (convolution, first the row of tap 0 and output row t) or first + ((s + j) mod K) (correlation)
// while tap j runs; each tap loads the one row the previous tap did not need.
template <bool Correlation, bool Partial, class V, int K>
STRETCH_INLINE void stretchTaps(const V *row, const V *v, int n2, int first, int j0, V (&r)[K], V (&acc)[K]) {
#pragma GCC unroll 16
  for (int m = 0; m < K; ++m) {
    const int j = j0 + m;
    if (Partial && j >= n2) break;
    if constexpr (Correlation)
      r[(K - 1 + m) % K] = row[first + j + K - 1];
    else
      r[(K - m) % K] = row[first - j];
    const V b = v[j];
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k)
      acc[k] = addInOrder(acc[k], multiplyInOrder(r[Correlation ? (k + m) % K : (k + K - m) % K], b));
  }
}

// Output rows t .. t + K - 1 into results.
template <bool Correlation, class V, int K>
STRETCH_INLINE void stretchBlock(const V *row, const V *v, int n2, V *results, int t) {
  const int first = Correlation ? t : t + n2 - 1;
  V r[K], acc[K];
  // The rows of tap 0 but the one its own load brings.
#pragma GCC unroll 16
  for (int s = 0; s < K; ++s) {
    if (Correlation ? s < K - 1 : s > 0) r[s] = row[first + s];
    acc[s] = V{};
  }
  int j0 = 0;
  for (; j0 + K <= n2; j0 += K) stretchTaps<Correlation, false>(row, v, n2, first, j0, r, acc);
  if (j0 < n2) stretchTaps<Correlation, true>(row, v, n2, first, j0, r, acc);
#pragma GCC unroll 16
  for (int k = 0; k < K; ++k) results[t + k] = acc[k];
}

// Outputs [base, base + W * rows) that are below `end` (rows a multiple of W, at most
// kStretchRows).
template <bool Correlation, class V, class T, int K>
void stretch(const T *u, int n1, const V *v, int n2, T *y, int base, int rows, int end) {
  constexpr int W = sizeof(V) / sizeof(T);
  alignas(64) V buffer[kStretchRows + kStretchMaxTaps - 1 + W - 1];
  alignas(64) V results[kStretchRows];
  const std::ptrdiff_t in = static_cast<std::ptrdiff_t>(base) - (n2 - 1);  // row q, lane l: u[in + l * rows + q]
  const auto at = [&](std::ptrdiff_t i) { return i >= 0 && i < n1 ? u[i] : T(0); };
  // Every row from W x W squares, straight from the input where they lie inside it (making the
  // rows below n2 - 1 from the rows above, moved by one lane, measured no faster). The last square
  // may run past row top - 1.
  const int top = n2 - 1 + rows;
  for (int q = 0; q < top; q += W) {
    const std::ptrdiff_t lowest = in + q, highest = in + q + static_cast<std::ptrdiff_t>(W - 1) * rows + W - 1;
    if (lowest >= 0 && highest < n1) {
      transpose<V>(u + lowest, rows, &buffer[q][0], W);
    } else {
      // Across an end: the lanes' pieces first, element by element only where one crosses it.
      alignas(64) T piece[W * W];
      for (int l = 0; l < W; ++l) {
        const std::ptrdiff_t from = in + q + static_cast<std::ptrdiff_t>(l) * rows;
        if (from >= 0 && from + W <= n1)
          std::memcpy(piece + l * W, u + from, sizeof(V));
        else
          for (int i = 0; i < W; ++i) piece[l * W + i] = at(from + i);
      }
      transpose<V>(piece, W, &buffer[q][0], W);
    }
  }
  int t = 0;
  for (; t + K <= rows; t += K) stretchBlock<Correlation, V, K>(buffer, v, n2, results, t);
  if constexpr (K > 8) {
    if (t + 8 <= rows) {
      stretchBlock<Correlation, V, 8>(buffer, v, n2, results, t);
      t += 8;
    }
  }
  if constexpr (K > 4) {
    if (t + 4 <= rows) {
      stretchBlock<Correlation, V, 4>(buffer, v, n2, results, t);
      t += 4;
    }
  }
  for (; t < rows; ++t) stretchBlock<Correlation, V, 1>(buffer, v, n2, results, t);
  // Back to consecutive outputs, W x W at a time; nothing at or beyond `end` is written.
  for (t = 0; t < rows; t += W) {
    if (end - (base + (W - 1) * rows + t) >= W) {
      transpose<V>(&results[t][0], W, y + base + t, rows);
    } else {
      alignas(64) V out[W];
      transpose<V>(&results[t][0], W, &out[0][0], W);
      for (int l = 0; l < W; ++l) {
        const int o = base + l * rows + t;
        if (end - o >= W)
          std::memcpy(y + o, &out[l], sizeof(V));
        else
          for (int i = 0; i < end - o; ++i) y[o + i] = out[l][i];
      }
    }
  }
}

template <bool Correlation, class T, int K>
void stretches(const T *u, int n1, const T *v, int n2, T *y, int from, int to) {
  typedef T V __attribute__((vector_size(64)));
  constexpr int W = 64 / sizeof(T);
  // Whole squares of lanes, split into about equal stretches of at most `most` rows.
  constexpr int most = (sizeof(T) == 8 ? kStretchRows : kStretchRowsSingle) / W * W;
  const int rows = (to - from + W * W - 1) / (W * W) * W;
  const int count = (rows + most - 1) / most;
  const int even = ((rows + count - 1) / count + W - 1) / W * W;
  const int each = even < most ? even : most;
  alignas(64) V taps[kStretchMaxTaps];  // v[j] in every lane
  for (int j = 0; j < n2; ++j)
    for (int l = 0; l < W; ++l) taps[j][l] = v[j];
  for (int k = from, left = rows; left > 0;) {
    const int r = left < each ? left : each;
    stretch<Correlation, V, T, K>(u, n1, taps, n2, y, k, r, to);
    k += W * r;
    left -= r;
  }
}

#pragma GCC pop_options

}  // namespace

void stretchSums(bool correlation, const double *u, int n1, const double *v, int n2, double *y, int from, int to) {
  if (correlation)
    stretches<true, double, 12>(u, n1, v, n2, y, from, to);
  else
    stretches<false, double, 12>(u, n1, v, n2, y, from, to);
}

void stretchSums(bool correlation, const float *u, int n1, const float *v, int n2, float *y, int from, int to) {
  if (correlation)
    stretches<true, float, 12>(u, n1, v, n2, y, from, to);
  else
    stretches<false, float, 12>(u, n1, v, n2, y, from, to);
}

}  // namespace convcorr
