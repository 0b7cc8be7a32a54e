// Cholesky factorization A = R' R in place, column by column (element (r, c) at r + c N). Only
// the upper triangle and the real part of the diagonal are read; R is left on and above the
// diagonal, R' below it. Returns true at the first pivot that is not positive; that column keeps
// its finished entries and the columns after it are left as they were.
//
// Column i: for j < i, d = (A(j,i) - sum_k conj(A(k,j)) A(k,i)) / Re A(j,j) with the sum in k
// order, A(j,i) = d, A(i,j) = conj(d), s += |d|^2; then the pivot Re A(i,i) - s. The dot products
// are latency bound, so four columns are run in lockstep (their chains are independent and each
// keeps its own order); the later columns' values wait in scratch until the columns before them
// have passed their pivot tests.
#pragma once

#include <array>

#include "element_ops.h"

namespace linalg {

template <class R>
inline R sqrtOfPivot(R p) {
  // The square root is taken in double precision (and rounded to single for single data).
  return static_cast<R>(std::sqrt(static_cast<double>(p)));
}

namespace cholesky_detail {

template <class T>
inline void accumulate(T &t, const T &a, const T &b) {  // t += conj(a) b
  const T prod = mulConj(a, b);
  if constexpr (kIsComplex<T>) {
    t.re = t.re + prod.re;
    t.im = t.im + prod.im;
  } else {
    t = t + prod;
  }
}

// (raw - t) divided by the real diagonal element of column j; adds |d|^2 to s.
template <class T>
inline T entry(const T &raw, const T &t, const T &diag, RealOf_t<T> &s) {
  T d = sub(raw, t);
  if constexpr (kIsComplex<T>) {
    const RealOf_t<T> djj = diag.re;
    d = {d.re / djj, d.im / djj};
    s = s + (d.re * d.re + d.im * d.im);
  } else {
    d = d / diag;
    s = s + d * d;
  }
  return d;
}

// The pivot test and the square root; true when the pivot is not positive (a NaN passes).
template <class T>
inline bool pivot(T &diag, RealOf_t<T> s) {
  const RealOf_t<T> p = realPart(diag) - s;
  if (p <= RealOf_t<T>(0)) return true;
  if constexpr (kIsComplex<T>)
    diag.re = sqrtOfPivot(p);
  else
    diag = sqrtOfPivot(p);
  return false;
}

template <class T>
bool column(T *A, int N, int i) {
  T *c = A + static_cast<long>(i) * N;
  if constexpr (kIsComplex<T>) c[i].im = 0;
  RealOf_t<T> s = 0;
  for (int j = 0; j < i; ++j) {
    const T *cj = A + static_cast<long>(j) * N;
    T t{};
    for (int k = 0; k < j; ++k) accumulate(t, cj[k], c[k]);
    const T d = entry(c[j], t, cj[j], s);
    c[j] = d;
    A[i + static_cast<long>(j) * N] = conjugate(d);
  }
  return pivot(c[i], s);
}

// Columns i .. i+G-1. Their entries above row i are independent dot products of finished
// columns: they run in lockstep, column i in place and the others into scratch (row by row, G - 1
// values per row). Then each column in turn takes its scratch, its entries in rows i .. i+g-1 and its pivot;
// a failed pivot leaves the columns after it untouched.
template <int G, class T>
bool columnGroup(T *A, int N, int i, T *scratch) {
  using R = RealOf_t<T>;
  T *c0 = A + static_cast<long>(i) * N;
  R s[G] = {};
  for (int j = 0; j < i; ++j) {
    const T *cj = A + static_cast<long>(j) * N;
    T t[G] = {};
    for (int k = 0; k < j; ++k) {
      accumulate(t[0], cj[k], c0[k]);
      for (int g = 1; g < G; ++g) accumulate(t[g], cj[k], scratch[k * (G - 1) + (g - 1)]);
    }
    const T d0 = entry(c0[j], t[0], cj[j], s[0]);
    c0[j] = d0;
    A[i + static_cast<long>(j) * N] = conjugate(d0);
    for (int g = 1; g < G; ++g) scratch[j * (G - 1) + (g - 1)] = entry(c0[static_cast<long>(g) * N + j], t[g], cj[j], s[g]);
  }
  for (int g = 0; g < G; ++g) {
    const int col = i + g;
    T *c = A + static_cast<long>(col) * N;
    if constexpr (kIsComplex<T>) c[col].im = 0;
    if (g > 0)
      for (int j = 0; j < i; ++j) {
        c[j] = scratch[j * (G - 1) + (g - 1)];
        A[col + static_cast<long>(j) * N] = conjugate(c[j]);
      }
    for (int j = i; j < col; ++j) {
      const T *cj = A + static_cast<long>(j) * N;
      T t{};
      for (int k = 0; k < j; ++k) accumulate(t, cj[k], c[k]);
      const T d = entry(c[j], t, cj[j], s[g]);
      c[j] = d;
      A[col + static_cast<long>(j) * N] = conjugate(d);
    }
    if (pivot(c[col], s[g])) return true;
  }
  return false;
}

}  // namespace cholesky_detail

template <class T>
bool choleskyFactor(T *A, int N) {
  constexpr int kGroup = 4;
  constexpr int kScratchRows = 128;
  std::array<T, (kGroup - 1) * kScratchRows> scratch;
  int i = 0;
  if (N <= kScratchRows)
    for (; i + kGroup <= N; i += kGroup)
      if (cholesky_detail::columnGroup<kGroup>(A, N, i, scratch.data())) return true;
  for (; i < N; ++i)
    if (cholesky_detail::column(A, N, i)) return true;
  return false;
}

}  // namespace linalg
