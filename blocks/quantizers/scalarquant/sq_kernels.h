// The scalar quantizer's kernels, one function template per kernel mode over the cache's type
// pair: the binary search (a fixed number of halvings, no early exit), the linear scan, the
// codebook lookup and the quantization error. Integer errors wrap modulo the type's width.
#pragma once

#include <cstdint>
#include <type_traits>

#include "sq_cache.h"

namespace scalarquant::kernels {

// a - b in T: IEEE for floating types, modulo 2^width for integers (no overflow).
template <class T>
inline T wrappedDifference(T a, T b) {
  if constexpr (std::is_integral_v<T>) {
    using U = std::make_unsigned_t<T>;
    return static_cast<T>(static_cast<U>(static_cast<U>(a) - static_cast<U>(b)));
  } else {
    return a - b;
  }
}

// The element's codeword number (a floating index, never selected by the block, truncates).
template <class T>
inline int64_t indexValue(T v) {
  return static_cast<int64_t>(v);
}

// Binary search: Bits halvings from Maxval; the element goes up unless u < B[k] (higher rule) or
// u <= B[k] (lower rule), so NaN goes up; the result is clamped to N - 1.
template <bool Higher, class In>
inline int binaryIndex(In x, const In *B, int N, int maxval, int bits) {
  const int last = N - 1;
  int r = 0, b = maxval, c = maxval;
  for (int s = 0; s < bits; ++s) {
    const int d = c / 2;
    const int k = b < N ? b : last;
    const bool up = Higher ? !(x < B[k]) : !(x <= B[k]);
    r += up ? c : 0;
    b += up ? d : -d;
    c = d;
  }
  return r > last ? last : r;
}

// The same search for eight elements in lockstep (they take the same number of steps), so that
// their loads overlap.
template <bool Higher, class In, class Out>
inline void binarySearch(const In *u, const In *B, Out *index, int W, int N, int maxval, int bits) {
  constexpr int kLanes = 8;
  const int last = N - 1;
  int i = 0;
  for (; i + kLanes <= W; i += kLanes) {
    int r[kLanes] = {}, b[kLanes];
    for (int l = 0; l < kLanes; ++l) b[l] = maxval;
    int c = maxval;
    for (int s = 0; s < bits; ++s) {
      const int d = c / 2;
      for (int l = 0; l < kLanes; ++l) {
        const int k = b[l] < N ? b[l] : last;
        const bool up = Higher ? !(u[i + l] < B[k]) : !(u[i + l] <= B[k]);
        r[l] += up ? c : 0;
        b[l] += up ? d : -d;
      }
      c = d;
    }
    for (int l = 0; l < kLanes; ++l) index[i + l] = static_cast<Out>(r[l] > last ? last : r[l]);
  }
  for (; i < W; ++i) index[i] = static_cast<Out>(binaryIndex<Higher>(u[i], B, N, maxval, bits));
}

// Linear scan from B[0]: advance while u >= B[k] (higher) or u > B[k] (lower), at most N points.
template <bool Higher, class In>
inline int linearIndex(In x, const In *B, int N) {
  int k = 0;
  while (k < N && (Higher ? x >= B[k] : x > B[k])) ++k;
  return k == 0 ? 0 : k - 1;
}

template <class In, class Out>
void decodeIndices(SqYFcnCache<In, Out> *c) {
  const In *idx = c->inputView.data();
  const Out *cb = c->decodeCodebookView.data();
  Out *y = c->decodeOutputView.data();
  for (int i = 0; i < c->inputWidth; ++i) y[i] = cb[indexValue(idx[i])];
}

template <bool Higher, class In, class Out>
void encodeBinary(SqYFcnCache<In, Out> *c) {
  binarySearch<Higher>(c->inputView.data(), c->partitionView.data(), c->indexOutputView.data(), c->inputWidth,
                       c->numCells, c->Maxval, c->Bits);
}

// Binary search, then the codeword pass, then (QErr) the error pass.
template <bool Higher, bool QErr, class In, class Out>
void encodeDecodeBinary(SqYFcnCache<In, Out> *c) {
  encodeBinary<Higher>(c);
  const Out *index = c->indexOutputView.data();
  const In *cb = c->codebookView.data();
  In *cw = c->codewordOutputView.data();
  const int W = c->inputWidth;
  for (int i = 0; i < W; ++i) cw[i] = cb[indexValue(index[i])];
  if constexpr (QErr) {
    const In *u = c->inputView.data();
    In *e = c->qerrOutputView.data();
    for (int i = 0; i < W; ++i) e[i] = wrappedDifference(u[i], cw[i]);
  }
}

template <bool Higher, class In, class Out>
void encodeLinear(SqYFcnCache<In, Out> *c) {
  const In *u = c->inputView.data();
  const In *B = c->partitionView.data();
  Out *index = c->indexOutputView.data();
  for (int i = 0; i < c->inputWidth; ++i) index[i] = static_cast<Out>(linearIndex<Higher>(u[i], B, c->numCells));
}

// Per element: index, codeword, and (QErr) error.
template <bool Higher, bool QErr, class In, class Out>
void encodeDecodeLinear(SqYFcnCache<In, Out> *c) {
  const In *u = c->inputView.data();
  const In *B = c->partitionView.data();
  const In *cb = c->codebookView.data();
  Out *index = c->indexOutputView.data();
  In *cw = c->codewordOutputView.data();
  In *e = c->qerrOutputView.data();
  for (int i = 0; i < c->inputWidth; ++i) {
    index[i] = static_cast<Out>(linearIndex<Higher>(u[i], B, c->numCells));
    cw[i] = cb[indexValue(index[i])];
    if constexpr (QErr) e[i] = wrappedDifference(u[i], cw[i]);
  }
}

// The kernel of each kernel mode 0..12.
template <class In, class Out>
typename SqYFcnCache<In, Out>::Kernel kernelOfMode(int mode) {
  using C = SqYFcnCache<In, Out>;
  static constexpr typename C::Kernel kTable[13] = {
      decodeIndices<In, Out>,
      encodeLinear<false, In, Out>,
      encodeLinear<true, In, Out>,
      encodeBinary<false, In, Out>,
      encodeBinary<true, In, Out>,
      encodeDecodeLinear<false, false, In, Out>,
      encodeDecodeLinear<true, false, In, Out>,
      encodeDecodeBinary<false, false, In, Out>,
      encodeDecodeBinary<true, false, In, Out>,
      encodeDecodeLinear<false, true, In, Out>,
      encodeDecodeLinear<true, true, In, Out>,
      encodeDecodeBinary<false, true, In, Out>,
      encodeDecodeBinary<true, true, In, Out>};
  return mode >= 0 && mode <= 12 ? kTable[mode] : kTable[0];
}

}  // namespace scalarquant::kernels
