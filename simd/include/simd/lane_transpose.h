// Square transposes of W x W values held in W vectors of W lanes: the move between channel-major
// frames (a vector holds W samples of one channel) and lanes (a vector holds one sample of W
// channels). Values are only moved, never computed, so no bit changes.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

#define SIMD_TRANSPOSE_INLINE [[gnu::always_inline]] inline

namespace simd {

namespace transpose_detail {

// low = (a0 b0 a1 b1 ...) from the lower halves of a and b, high the same from the upper halves.
// (Results go through references: a vector return value would take the base build's ABI.)
template <class V, std::size_t... I>
SIMD_TRANSPOSE_INLINE void interleave(const V& a, const V& b, V& low, V& high, std::index_sequence<I...>) {
  constexpr std::size_t W = sizeof...(I);
  low = __builtin_shufflevector(a, b, (I % 2 ? W + I / 2 : I / 2)...);
  high = __builtin_shufflevector(a, b, (I % 2 ? W + W / 2 + I / 2 : W / 2 + I / 2)...);
}

// even = lanes 0, 2, 4, ... of a then b; odd = lanes 1, 3, 5, ...
template <class V, std::size_t... I>
SIMD_TRANSPOSE_INLINE void evenOdd(const V& a, const V& b, V& even, V& odd, std::index_sequence<I...>) {
  even = __builtin_shufflevector(a, b, (2 * I)...);
  odd = __builtin_shufflevector(a, b, (2 * I + 1)...);
}

// The 128-bit piece q of a row (values q * P + 0 .. P - 1 of a row of T).
template <class P, class T>
SIMD_TRANSPOSE_INLINE P rowPiece(const T* row, int q) {
  P v;
  std::memcpy(&v, row + int(sizeof(P) / sizeof(T)) * q, sizeof v);
  return v;
}

}  // namespace transpose_detail

// Complex values stored (re, im) pairs, W to a pair of vectors: split into their parts (first =
// values 0 .. W/2 - 1, second = the rest), and joined back.
template <class V>
SIMD_TRANSPOSE_INLINE void splitParts(const V& first, const V& second, V& re, V& im) {
  constexpr std::size_t W = sizeof(V) / sizeof(first[0]);
  transpose_detail::evenOdd(first, second, re, im, std::make_index_sequence<W>{});
}
template <class V>
SIMD_TRANSPOSE_INLINE void joinParts(const V& re, const V& im, V& first, V& second) {
  constexpr std::size_t W = sizeof(V) / sizeof(re[0]);
  transpose_detail::interleave(re, im, first, second, std::make_index_sequence<W>{});
}

// Transposes r in place: afterwards lane j of r[i] is what lane i of r[j] was. W a power of two;
// each of the log2(W) rounds interleaves row i with row i + W/2 (a perfect shuffle of the rows).
template <int W, class V>
SIMD_TRANSPOSE_INLINE void transposeSquare(V (&r)[W]) {
  if constexpr (W > 1) {
    static_assert((W & (W - 1)) == 0, "a power of two");
    static_assert(sizeof(V) == W * sizeof(r[0][0]), "W lanes");
    using Seq = std::make_index_sequence<W>;
#pragma GCC unroll 8
    for (int round = 1; round < W; round *= 2) {
      V next[W];
#pragma GCC unroll 16
      for (int i = 0; i < W / 2; ++i) transpose_detail::interleave(r[i], r[i + W / 2], next[2 * i], next[2 * i + 1], Seq{});
#pragma GCC unroll 16
      for (int i = 0; i < W; ++i) r[i] = next[i];
    }
  }
}

// The same for 8 x 8 doubles read from memory (row j at base + j * stride), for the 512-bit unit:
// the 128-bit pieces go into place as they are loaded (inserts), and one in-lane interleave
// finishes; the general form's three rounds of cross-lane shuffles cost more than the arithmetic
// they feed.
template <class V>
SIMD_TRANSPOSE_INLINE void transposeDoubles8x8(const double* base, std::ptrdiff_t stride, V (&out)[8]) {
  typedef double V2 __attribute__((vector_size(16)));
  typedef double V4 __attribute__((vector_size(32)));
  static_assert(sizeof(V) == 64);
  const auto piece = [&](int row, int q) { return transpose_detail::rowPiece<V2>(base + row * stride, q); };
#pragma GCC unroll 4
  for (int q = 0; q < 4; ++q) {
    // x: pieces q of rows 0, 2, 4, 6; y: of rows 1, 3, 5, 7.
    const V4 x0 = __builtin_shufflevector(piece(0, q), piece(2, q), 0, 1, 2, 3);
    const V4 x1 = __builtin_shufflevector(piece(4, q), piece(6, q), 0, 1, 2, 3);
    const V4 y0 = __builtin_shufflevector(piece(1, q), piece(3, q), 0, 1, 2, 3);
    const V4 y1 = __builtin_shufflevector(piece(5, q), piece(7, q), 0, 1, 2, 3);
    const V x = __builtin_shufflevector(x0, x1, 0, 1, 2, 3, 4, 5, 6, 7);
    const V y = __builtin_shufflevector(y0, y1, 0, 1, 2, 3, 4, 5, 6, 7);
    out[2 * q] = __builtin_shufflevector(x, y, 0, 8, 2, 10, 4, 12, 6, 14);
    out[2 * q + 1] = __builtin_shufflevector(x, y, 1, 9, 3, 11, 5, 13, 7, 15);
  }
}

// The same for 4 x 4 doubles (256-bit vectors): 128-bit pieces of rows 0 and 2, and of rows 1 and 3,
// put side by side as they are loaded, then one in-lane interleave.
template <class V>
SIMD_TRANSPOSE_INLINE void transposeDoubles4x4(const double* base, std::ptrdiff_t stride, V (&out)[4]) {
  typedef double V2 __attribute__((vector_size(16)));
  static_assert(sizeof(V) == 32);
  const auto piece = [&](int row, int q) { return transpose_detail::rowPiece<V2>(base + row * stride, q); };
#pragma GCC unroll 2
  for (int q = 0; q < 2; ++q) {
    const V x = __builtin_shufflevector(piece(0, q), piece(2, q), 0, 1, 2, 3);
    const V y = __builtin_shufflevector(piece(1, q), piece(3, q), 0, 1, 2, 3);
    out[2 * q] = __builtin_shufflevector(x, y, 0, 4, 2, 6);
    out[2 * q + 1] = __builtin_shufflevector(x, y, 1, 5, 3, 7);
  }
}

// The same for 8 x 8 floats (256-bit vectors): 128-bit pieces of rows j and j + 4 put side by side
// as they are loaded, then two rounds of in-lane interleaves (4 x 4 transposes in each half).
template <class V>
SIMD_TRANSPOSE_INLINE void transposeFloats8x8(const float* base, std::ptrdiff_t stride, V (&out)[8]) {
  typedef float V4 __attribute__((vector_size(16)));
  static_assert(sizeof(V) == 32);
  const auto piece = [&](int row, int q) { return transpose_detail::rowPiece<V4>(base + row * stride, q); };
#pragma GCC unroll 2
  for (int q = 0; q < 2; ++q) {
    V x[4];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) x[j] = __builtin_shufflevector(piece(j, q), piece(j + 4, q), 0, 1, 2, 3, 4, 5, 6, 7);
    // (rows 0 1 0 1 | 4 5 4 5) of values 0 1 and 2 3, the same for rows 2 3 | 6 7.
    const V a = __builtin_shufflevector(x[0], x[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const V b = __builtin_shufflevector(x[0], x[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const V c = __builtin_shufflevector(x[2], x[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const V d = __builtin_shufflevector(x[2], x[3], 2, 10, 3, 11, 6, 14, 7, 15);
    out[4 * q] = __builtin_shufflevector(a, c, 0, 1, 8, 9, 4, 5, 12, 13);
    out[4 * q + 1] = __builtin_shufflevector(a, c, 2, 3, 10, 11, 6, 7, 14, 15);
    out[4 * q + 2] = __builtin_shufflevector(b, d, 0, 1, 8, 9, 4, 5, 12, 13);
    out[4 * q + 3] = __builtin_shufflevector(b, d, 2, 3, 10, 11, 6, 7, 14, 15);
  }
}

// transposeDoubles8x8 written out for the 512-bit build (the only build that may call it): the
// compiler turns the 128-bit inserts from memory into register shuffles and keeps the eight row
// addresses in spilled registers; here four address registers reach every row and the pieces are
// inserted straight from memory.
template <class V>
SIMD_TRANSPOSE_INLINE void transposeDoubles8x8Avx512(const double* base, std::ptrdiff_t stride, V (&out)[8]) {
  static_assert(sizeof(V) == 64);
  const std::ptrdiff_t s = stride * std::ptrdiff_t(sizeof(double)), s3 = 3 * s;
  const double* const p4 = base + 4 * stride;
  V t, b;
  // Per 128-bit piece q: rows 0, 2, 4, 6 into out[2q], rows 1, 3, 5, 7 into a temporary, then one
  // in-lane interleave of the two straight into out[2q + 1] and out[2q] (no register copy).
#define SIMD_PIECE(Q, A, B)                                            \
  "vmovupd " #Q "(%[p0]), %x[" #A "]\n\t"                                 \
  "vinsertf64x2 $1, " #Q "(%[p0],%[s],2), %t[" #A "], %t[" #A "]\n\t"      \
  "vmovupd " #Q "(%[p4]), %x[t]\n\t"                                      \
  "vinsertf64x2 $1, " #Q "(%[p4],%[s],2), %t[t], %t[t]\n\t"               \
  "vinsertf64x4 $1, %t[t], %g[" #A "], %g[" #A "]\n\t"                     \
  "vmovupd " #Q "(%[p0],%[s]), %x[b]\n\t"                                 \
  "vinsertf64x2 $1, " #Q "(%[p0],%[s3]), %t[b], %t[b]\n\t"                \
  "vmovupd " #Q "(%[p4],%[s]), %x[t]\n\t"                                 \
  "vinsertf64x2 $1, " #Q "(%[p4],%[s3]), %t[t], %t[t]\n\t"                \
  "vinsertf64x4 $1, %t[t], %g[b], %g[b]\n\t"                              \
  "vunpckhpd %g[b], %g[" #A "], %g[" #B "]\n\t"                            \
  "vunpcklpd %g[b], %g[" #A "], %g[" #A "]\n\t"
  asm volatile(SIMD_PIECE(0, r0, r1) SIMD_PIECE(16, r2, r3) SIMD_PIECE(32, r4, r5)
                   SIMD_PIECE(48, r6, r7)
               : [r0] "=&v"(out[0]), [r1] "=&v"(out[1]), [r2] "=&v"(out[2]), [r3] "=&v"(out[3]),
                 [r4] "=&v"(out[4]), [r5] "=&v"(out[5]), [r6] "=&v"(out[6]), [r7] "=&v"(out[7]), [t] "=&v"(t),
                 [b] "=&v"(b)
               : [p0] "r"(base), [p4] "r"(p4), [s] "r"(s), [s3] "r"(s3)
               : "memory");
#undef SIMD_PIECE
}

}  // namespace simd

#undef SIMD_TRANSPOSE_INLINE
