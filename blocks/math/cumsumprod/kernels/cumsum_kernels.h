// Cumulative sum and product kernels on raw column-major buffers (element (i, j) at j * rows + i),
// for real and complex single and double elements. Every result is the sequential running sum or
// product of its channel, one IEEE operation per element in the element type; complex products
// are (ac - bd, ad + bc). Channels are independent, so the column kernels run two channels side by
// side to overlap their dependency chains (more streams than two collide in the caches, columns
// being a power of two apart); no channel's order of operations changes.
// A sum may run in place (y == x): every element is read before its output is written.
#pragma once

#include <kernels/element_arith.h>

#include <cstdint>
#include <cstring>

namespace cumsumprod::kernels {

using digitalfilter::kernels::Complex;
using digitalfilter::kernels::isComplex;

template <class X>
inline X add(X a, X b) {
  return a + b;
}

template <class X>
inline X mul(X a, X b) {
  if constexpr (isComplex<X>) {
    return digitalfilter::kernels::fullProduct(a, b);
  } else {
    return a * b;
  }
}

struct Add {
  template <class X>
  X operator()(X a, X b) const {
    return add(a, b);
  }
};
struct Mul {
  template <class X>
  X operator()(X a, X b) const {
    return mul(a, b);
  }
};

inline constexpr int kGroup = 2;

// Down each of `cols` columns of `rows` samples, starting at sample `start` from the running
// values acc[j] (start 0), or from the first sample itself (start 1, which then outputs it).
// acc may be null when start is 1 (the final values are then not kept).
template <class Op, class X>
inline void runColumns(const X *x, X *y, int32_t rows, int32_t cols, X *acc, int32_t start, Op op) {
  if (rows <= 0 || (start == 0 && !acc)) return;
  int32_t j = 0;
  for (; j + kGroup <= cols; j += kGroup) {
    X a[kGroup];
    const X *xs[kGroup];
    X *ys[kGroup];
    for (int g = 0; g < kGroup; ++g) {
      xs[g] = x + static_cast<int64_t>(j + g) * rows;
      ys[g] = y + static_cast<int64_t>(j + g) * rows;
      a[g] = start == 1 ? xs[g][0] : acc[j + g];
      if (start == 1) ys[g][0] = a[g];
    }
    for (int32_t i = start; i < rows; ++i)
      for (int g = 0; g < kGroup; ++g) {
        a[g] = op(a[g], xs[g][i]);
        ys[g][i] = a[g];
      }
    if (acc)
      for (int g = 0; g < kGroup; ++g) acc[j + g] = a[g];
  }
  for (; j < cols; ++j) {
    const X *xc = x + static_cast<int64_t>(j) * rows;
    X *yc = y + static_cast<int64_t>(j) * rows;
    X a = start == 1 ? xc[0] : acc[j];
    if (start == 1) yc[0] = a;
    for (int32_t i = start; i < rows; ++i) {
      a = op(a, xc[i]);
      yc[i] = a;
    }
    if (acc) acc[j] = a;
  }
}

// Along each row of a rows x cols matrix: column c is column c - 1 combined with the input.
template <class Op, class X>
inline void runRows(const X *x, X *y, int32_t rows, int32_t cols, Op op) {
  if (rows <= 0 || cols <= 0) return;
  if (y != x) std::memcpy(y, x, sizeof(X) * static_cast<size_t>(rows));
  for (int32_t c = 1; c < cols; ++c) {
    const X *prev = y + static_cast<int64_t>(c - 1) * rows;
    const X *xc = x + static_cast<int64_t>(c) * rows;
    X *yc = y + static_cast<int64_t>(c) * rows;
    for (int32_t i = 0; i < rows; ++i) yc[i] = op(prev[i], xc[i]);
  }
}

// Elements as channels, one sample each: r[i] = r[i] op x[i], or r[i] = x[i] on a restart.
template <class Op, class X>
inline void runElements(const X *x, X *y, X *r, int32_t n, bool restart, Op op) {
  if (restart) {
    for (int32_t i = 0; i < n; ++i) {
      r[i] = x[i];
      y[i] = r[i];
    }
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    r[i] = op(r[i], x[i]);
    y[i] = r[i];
  }
}

}  // namespace cumsumprod::kernels
