// The scalar quantizer encoder's searches on raw floating-point buffers, shared by the run-time
// kernels and the benchmark. p holds the ascending boundary points; K is the number of cells.
//   bounded:   cells 0 .. K-1 between p[0] .. p[K]; the outer points are never compared.
//   unbounded: cells 0 .. N (K = N + 1); cell 0 below p[0], cell N above p[N-1].
// Higher: an input equal to a boundary point takes the higher cell. A NaN input lands in the last
// cell by binary search and in cell 0 by linear search.
#pragma once

#include <cstdint>

namespace sqenc::search {

// Binary: lo = 0, hi = K; halve while lo + 1 < hi, moving hi down when x < b (higher rule) or
// x <= b (lower rule), with b = p[mid] (bounded) or p[mid - 1] (unbounded).
template <bool Unbounded, bool Higher, class E>
inline int binary(E x, const E *p, int K) {
  int lo = 0, hi = K;
  while (lo + 1 < hi) {
    const int mid = (lo + hi) >> 1;
    const E b = p[Unbounded ? mid - 1 : mid];
    const bool below = Higher ? x < b : x <= b;
    hi = below ? mid : hi;
    lo = below ? lo : mid;
  }
  return lo;
}

// Linear: advance over the points while x >= p[j] (higher) or x > p[j] (lower), at most `limit`
// of them (K bounded, N unbounded); bounded takes one less (0 when none was passed).
template <bool Unbounded, bool Higher, class E>
inline int linear(E x, const E *p, int limit) {
  int j = 0;
  while (j < limit && (Higher ? x >= p[j] : x > p[j])) ++j;
  if constexpr (Unbounded) return j;
  return j == 0 ? 0 : j - 1;
}

// Halvings the binary search needs at most for K cells: ceil(log2 K).
inline int binarySteps(int K) {
  int steps = 0;
  while ((1LL << steps) < K) ++steps;
  return steps;
}

// Binary search of kLanes elements in lockstep: each lane halves while its lo + 1 < hi and holds
// still after, so every lane ends where `binary` ends; the lanes' loads overlap.
inline constexpr int kLanes = 8;
template <bool Unbounded, bool Higher, class E, class I>
inline void binaryLanes(const E *x, const E *p, I *index, int K, int steps) {
  int lo[kLanes] = {}, hi[kLanes];
  for (int l = 0; l < kLanes; ++l) hi[l] = K;
  for (int s = 0; s < steps; ++s) {
    for (int l = 0; l < kLanes; ++l) {
      const bool active = lo[l] + 1 < hi[l];
      const int mid = (lo[l] + hi[l]) >> 1;
      // A lane at rest still reads a point, inside the points.
      const int at = Unbounded ? (mid > 0 ? mid - 1 : 0) : mid;
      const E b = p[at];
      const bool below = Higher ? x[l] < b : x[l] <= b;
      // Masks in place of branches: the outcome of a comparison is not predictable.
      const int down = -static_cast<int>(active & below), up = -static_cast<int>(active & !below);
      hi[l] ^= (hi[l] ^ mid) & down;
      lo[l] ^= (lo[l] ^ mid) & up;
    }
  }
  for (int l = 0; l < kLanes; ++l) index[l] = static_cast<I>(lo[l]);
}

// The index of every element of x.
template <bool Unbounded, bool Binary, bool Higher, class E, class I>
inline void encode(const E *x, const E *p, I *index, int W, int N, int K) {
  if (Binary) {
    const int steps = binarySteps(K);
    int i = 0;
    for (; i + kLanes <= W; i += kLanes) binaryLanes<Unbounded, Higher>(x + i, p, index + i, K, steps);
    for (; i < W; ++i) index[i] = static_cast<I>(binary<Unbounded, Higher>(x[i], p, K));
  } else {
    const int limit = Unbounded ? N : K;
    for (int i = 0; i < W; ++i) index[i] = static_cast<I>(linear<Unbounded, Higher>(x[i], p, limit));
  }
}

// Every member the caches use, instantiated once in sqenc_search.cpp (object library
// sqenc_search) for the block build, the system-object build and the benchmark:
// X(Unbounded, Binary, Higher, E, I).
#define SQENC_SEARCH_RULES(X, E, I)                                                            \
  X(false, false, false, E, I) X(false, false, true, E, I) X(false, true, false, E, I)         \
  X(false, true, true, E, I) X(true, false, false, E, I) X(true, false, true, E, I)            \
  X(true, true, false, E, I) X(true, true, true, E, I)
#define SQENC_SEARCH_INDEX_TYPES(X, E)                                                         \
  SQENC_SEARCH_RULES(X, E, int8_t) SQENC_SEARCH_RULES(X, E, uint8_t)                           \
  SQENC_SEARCH_RULES(X, E, int16_t) SQENC_SEARCH_RULES(X, E, uint16_t)                         \
  SQENC_SEARCH_RULES(X, E, int32_t) SQENC_SEARCH_RULES(X, E, uint32_t)
#define SQENC_SEARCH_MEMBERS(X) SQENC_SEARCH_INDEX_TYPES(X, float) SQENC_SEARCH_INDEX_TYPES(X, double)

#define SQENC_SEARCH_DECLARE(U, B, H, E, I) \
  extern template void encode<U, B, H, E, I>(const E *, const E *, I *, int, int, int);
SQENC_SEARCH_MEMBERS(SQENC_SEARCH_DECLARE)
#undef SQENC_SEARCH_DECLARE

}  // namespace sqenc::search
