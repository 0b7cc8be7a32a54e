// Squared (or weighted squared) distances from one input vector to every codeword, on raw
// floating-point buffers, shared by the run-time kernels and the benchmark. The codebook is
// given transposed (element k of codeword j at k * stride + j, stride a multiple of kBlock) so
// that one vector lane follows one codeword. Every lane keeps the written order of its sum,
//   D = 0; for k: diff = x[k] - c[k]; t = diff * diff [* w[k]]; D = t + D,
// so the bits are those of the element-by-element loop, on whatever vector unit runs.
#pragma once

#include <cstring>

#include "simd/vector_unit.h"

namespace vqenc::distance {

// Codewords per block of the vector loops: two 512-bit vectors (four 256-bit vectors' worth).
template <class E>
inline constexpr int kBlock = 128 / sizeof(E);

template <class E, bool Weighted>
inline void scalarDistances(const E *x, const E *cbT, int stride, const E *w, int K, int count, E *dist) {
  for (int j = 0; j < count; ++j) {
    E d = E(0);
    for (int k = 0; k < K; ++k) {
      E diff = x[k];
      diff = diff - cbT[k * stride + j];
      E t = diff * diff;
      if (Weighted) t = t * w[k];
      d = t + d;
    }
    dist[j] = d;
  }
}

// One vector unit's loop: two vectors of Bytes bytes per step, `stride` codewords in all.
#define VQENC_DISTANCE_UNIT(Bytes)                                                        \
  template <class E, bool Weighted>                                                       \
  void distances(const E *x, const E *cbT, int stride, const E *w, int K, E *dist) {      \
    typedef E Vec __attribute__((vector_size(Bytes)));                                    \
    constexpr int V = Bytes / sizeof(E);                                                  \
    for (int j = 0; j < stride; j += 2 * V) {                                             \
      Vec a0 = {}, a1 = {};                                                               \
      for (int k = 0; k < K; ++k) {                                                       \
        Vec c0, c1;                                                                       \
        std::memcpy(&c0, cbT + k * stride + j, sizeof(Vec));                              \
        std::memcpy(&c1, cbT + k * stride + j + V, sizeof(Vec));                          \
        const E xk = x[k];                                                                \
        Vec d0 = xk - c0, d1 = xk - c1;                                                   \
        Vec t0 = d0 * d0, t1 = d1 * d1;                                                   \
        if (Weighted) {                                                                   \
          t0 = t0 * w[k];                                                                 \
          t1 = t1 * w[k];                                                                 \
        }                                                                                 \
        a0 = t0 + a0;                                                                     \
        a1 = t1 + a1;                                                                     \
      }                                                                                   \
      std::memcpy(dist + j, &a0, sizeof(Vec));                                            \
      std::memcpy(dist + j + V, &a1, sizeof(Vec));                                        \
    }                                                                                     \
  }

#pragma GCC push_options
#pragma GCC target("avx2")
namespace bits256 {
VQENC_DISTANCE_UNIT(32)
}  // namespace bits256
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,avx512dq,avx512bw")
namespace bits512 {
VQENC_DISTANCE_UNIT(64)
}  // namespace bits512
#pragma GCC pop_options

#undef VQENC_DISTANCE_UNIT

using Unit = simd::VectorUnit;
inline Unit vectorUnit() { return simd::processorVectorUnit(); }

// dist[j] for every j < stride (stride a multiple of kBlock<E>; codewords past N are padding),
// on the widest vector unit the processor has.
template <class E, bool Weighted>
inline void distances(const E *x, const E *cbT, int stride, const E *w, int K, E *dist) {
  switch (vectorUnit()) {
    case Unit::Bits512: return bits512::distances<E, Weighted>(x, cbT, stride, w, K, dist);
    case Unit::Bits256: return bits256::distances<E, Weighted>(x, cbT, stride, w, K, dist);
    default: return scalarDistances<E, Weighted>(x, cbT, stride, w, K, stride, dist);
  }
}

// cbT[k * stride + j] = codebook[j * K + k] for j < N; the padding codewords are 0.
template <class E>
inline void transpose(const E *codebook, int K, int N, int stride, E *cbT) {
  for (int k = 0; k < K; ++k) {
    E *row = cbT + k * stride;
    for (int j = 0; j < N; ++j) row[j] = codebook[j * K + k];
    for (int j = N; j < stride; ++j) row[j] = E(0);
  }
}

inline int paddedCount(int N, int block) { return (N + block - 1) / block * block; }

// The nearest of N codewords by their distances: the first (Highest false) or the last of equal
// ones; a NaN distance never replaces the best.
template <bool Highest, class E>
inline int nearest(const E *dist, int N, E *best) {
  int b = 0;
  E bestDist = dist[0];
  for (int j = 1; j < N; ++j) {
    const E d = dist[j];
    const bool take = Highest ? d <= bestDist : d < bestDist;
    if (take) {
      bestDist = d;
      b = j;
    }
  }
  *best = bestDist;
  return b;
}

// The members the caches use, instantiated once in vqenc_distance.cpp (object library
// vqenc_distance) for the block build, the system-object build, the tests and the benchmark.
#define VQENC_DISTANCE_DECLARE(E)                                                               \
  extern template void distances<E, false>(const E *, const E *, int, const E *, int, E *);    \
  extern template void distances<E, true>(const E *, const E *, int, const E *, int, E *);     \
  extern template int nearest<false, E>(const E *, int, E *);                                  \
  extern template int nearest<true, E>(const E *, int, E *);                                   \
  extern template void transpose<E>(const E *, int, int, int, E *);
VQENC_DISTANCE_DECLARE(float)
VQENC_DISTANCE_DECLARE(double)
#undef VQENC_DISTANCE_DECLARE

}  // namespace vqenc::distance
