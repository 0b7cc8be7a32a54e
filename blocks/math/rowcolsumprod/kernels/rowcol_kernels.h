// Row, column and whole-input sums and products on raw column-major buffers (element (r, c) at
// c * rows + r), for real and complex single and double elements. Each reduction is sequential in
// its own order: a sum starts from the first element (the whole-input sum from zero) and adds the
// next element to the running value; a product multiplies the first two elements and then the
// running value by each next one. The per-row kinds keep one running value per row and sweep the
// input column by column.
#pragma once

#include <kernels/element_arith.h>

#include <cstdint>
#include <cstring>

namespace rowcolsumprod::kernels {

using digitalfilter::kernels::Complex;
using digitalfilter::kernels::isComplex;

enum MSumProdKernelKind : int {
  SumPerRow = 0, SumPerColumn = 1, SumAll = 2, ProdPerRowTwo = 3, ProdPerRow = 4, ProdPerColumnTwo = 5,
  ProdPerColumn = 6, ProdAll = 7, ProdAllTwo = 8, Copy = 9, InPlace = 10
};

struct KindQuery {
  bool product = false;
  int direction = 1;  // 1 per row, 2 per column, 3 whole input
  bool input1D = false;
  int32_t rows = 0, cols = 0;  // maximum dimensions
  bool sharesBuffer = false;   // the output has the input's buffer and data type
  bool variableSize = false;
};

// The kinds for exactly two factors read two elements whatever the current size; a
// variable-size input takes the general kinds, which follow the current size.
inline MSumProdKernelKind chooseKind(const KindQuery &q) {
  const bool whole = q.direction == 3;
  const bool perRow = q.direction == 1 && !q.input1D;
  const int64_t n = static_cast<int64_t>(q.rows) * q.cols;
  const int64_t length = whole ? n : perRow ? q.cols : q.rows;
  if (q.product && whole && n == 2 && !q.variableSize) return ProdAllTwo;
  if (length == 1) return q.sharesBuffer ? InPlace : Copy;
  if (whole) return q.product ? ProdAll : SumAll;
  if (q.product) {
    if (perRow) return q.cols == 2 && !q.variableSize ? ProdPerRowTwo : ProdPerRow;
    return q.rows == 2 && !q.variableSize ? ProdPerColumnTwo : ProdPerColumn;
  }
  return perRow ? SumPerRow : SumPerColumn;
}

// Elements per running value storage: one per row for the per-row kinds that keep one.
inline int32_t workCount(const KindQuery &q) {
  const bool perRow = q.direction == 1 && !q.input1D;
  return perRow && (q.cols > 2 || !q.product || q.variableSize) ? q.rows : 1;
}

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

template <class X>
inline X zero() {
  return digitalfilter::kernels::zeroOf<X>();
}

// The outputs of a reduction over no element (a variable-size input with no rows, say), or -1
// when the kind reduces at least one element (or copies).
inline int64_t emptyReductionOutputs(MSumProdKernelKind kind, int32_t rows, int32_t cols) {
  switch (kind) {
    case SumPerRow: case ProdPerRowTwo: case ProdPerRow: return cols == 0 ? rows : -1;
    case SumPerColumn: case ProdPerColumnTwo: case ProdPerColumn: return rows == 0 ? cols : -1;
    case SumAll: case ProdAll: case ProdAllTwo: return static_cast<int64_t>(rows) * cols == 0 ? 1 : -1;
    default: return -1;
  }
}

inline bool isProductKind(MSumProdKernelKind kind) {
  return kind == ProdPerRowTwo || kind == ProdPerRow || kind == ProdPerColumnTwo || kind == ProdPerColumn ||
         kind == ProdAll || kind == ProdAllTwo;
}

template <class X>
inline X one() {
  if constexpr (isComplex<X>) {
    return {1, 0};
  } else {
    return X(1);
  }
}

// One reduction step run over a rows x cols input into out, with w holding workCount values. The
// sum of no element is 0 and their product 1.
template <class X>
void runKind(MSumProdKernelKind kind, const X *in, X *out, X *w, int32_t rows, int32_t cols) {
  const int64_t n = static_cast<int64_t>(rows) * cols;
  if (const int64_t empty = emptyReductionOutputs(kind, rows, cols); empty >= 0) {
    const X identity = isProductKind(kind) ? one<X>() : zero<X>();
    for (int64_t i = 0; i < empty; ++i) out[i] = identity;
    return;
  }
  auto at = [&](int32_t r, int32_t c) { return in[static_cast<int64_t>(c) * rows + r]; };
  switch (kind) {
    case SumPerRow:
      if (cols < 2) return runKind(Copy, in, out, w, rows, cols);
      for (int32_t r = 0; r < rows; ++r) w[r] = at(r, 0);
      for (int32_t c = 1; c < cols; ++c)
        for (int32_t r = 0; r < rows; ++r) w[r] = add(at(r, c), w[r]);
      for (int32_t r = 0; r < rows; ++r) out[r] = w[r];
      return;
    case SumPerColumn:
      if (rows < 2) return runKind(Copy, in, out, w, rows, cols);
      for (int32_t c = 0; c < cols; ++c) {
        X acc = at(0, c);
        for (int32_t r = 1; r < rows; ++r) acc = add(at(r, c), acc);
        out[c] = acc;
      }
      return;
    case SumAll: {
      if (n < 2) return runKind(Copy, in, out, w, rows, cols);
      X acc = zero<X>();
      for (int64_t i = 0; i < n; ++i) acc = add(in[i], acc);
      out[0] = acc;
      return;
    }
    case ProdPerRowTwo:
      for (int32_t r = 0; r < rows; ++r) out[r] = mul(at(r, 0), at(r, 1));
      return;
    case ProdPerRow:
      if (cols == 2) return runKind(ProdPerRowTwo, in, out, w, rows, cols);
      if (cols < 2) return runKind(Copy, in, out, w, rows, cols);
      for (int32_t r = 0; r < rows; ++r) w[r] = mul(at(r, 0), at(r, 1));
      for (int32_t c = 2; c < cols - 1; ++c)
        for (int32_t r = 0; r < rows; ++r) w[r] = mul(at(r, c), w[r]);
      for (int32_t r = 0; r < rows; ++r) out[r] = mul(at(r, cols - 1), w[r]);
      return;
    case ProdPerColumnTwo:
      for (int32_t c = 0; c < cols; ++c) out[c] = mul(at(0, c), at(1, c));
      return;
    case ProdPerColumn:
      if (rows == 2) return runKind(ProdPerColumnTwo, in, out, w, rows, cols);
      if (rows < 2) return runKind(Copy, in, out, w, rows, cols);
      for (int32_t c = 0; c < cols; ++c) {
        X acc = mul(at(0, c), at(1, c));
        for (int32_t k = 2; k < rows - 1; ++k) acc = mul(at(k, c), acc);
        out[c] = mul(at(rows - 1, c), acc);
      }
      return;
    case ProdAll: {
      if (n == 2) return runKind(ProdAllTwo, in, out, w, rows, cols);
      if (n < 2) return runKind(Copy, in, out, w, rows, cols);
      X acc = mul(in[0], in[1]);
      for (int64_t i = 2; i < n - 1; ++i) acc = mul(in[i], acc);
      out[0] = mul(in[n - 1], acc);
      return;
    }
    case ProdAllTwo:
      out[0] = mul(in[0], in[1]);
      return;
    case Copy:
      if (n > 0 && out != in) std::memmove(out, in, sizeof(X) * static_cast<size_t>(n));
      return;
    case InPlace:
      return;
  }
}

}  // namespace rowcolsumprod::kernels
