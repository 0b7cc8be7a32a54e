// Square transposes of W x W values held in W vectors of W lanes: the move between channel-major
// frames (a vector holds W samples of one channel) and lanes (a vector holds one sample of W
// channels). Values are only moved, never computed, so no bit changes.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>

#define SECTIONS_TRANSPOSE_INLINE [[gnu::always_inline]] inline

namespace sections {

namespace transpose_detail {

// low = (a0 b0 a1 b1 ...) from the lower halves of a and b, high the same from the upper halves.
// (Results go through references: a vector return value would take the base build's ABI.)
template <class V, std::size_t... I>
SECTIONS_TRANSPOSE_INLINE void interleave(const V& a, const V& b, V& low, V& high, std::index_sequence<I...>) {
  constexpr std::size_t W = sizeof...(I);
  low = __builtin_shufflevector(a, b, (I % 2 ? W + I / 2 : I / 2)...);
  high = __builtin_shufflevector(a, b, (I % 2 ? W + W / 2 + I / 2 : W / 2 + I / 2)...);
}

}  // namespace transpose_detail

// Transposes r in place: afterwards lane j of r[i] is what lane i of r[j] was. W a power of two;
// each of the log2(W) rounds interleaves row i with row i + W/2 (a perfect shuffle of the rows).
template <int W, class V>
SECTIONS_TRANSPOSE_INLINE void transposeSquare(V (&r)[W]) {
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

}  // namespace sections

#undef SECTIONS_TRANSPOSE_INLINE
