// Cholesky factorization A = R' R in place, column by column (element (r, c) at r + c N). Only
// the upper triangle and the real part of the diagonal are read; R is left on and above the
// diagonal, R' below it. Returns true at the first pivot that is not positive; that column keeps
// its finished entries and the columns after it are left as they were.
//
// Column i: for j < i, d = (A(j,i) - sum_k conj(A(k,j)) A(k,i)) / Re A(j,j) with the sum in k
// order, A(j,i) = d, A(i,j) = conj(d), s += |d|^2; then the pivot Re A(i,i) - s. The dot products
// are latency bound, so two columns are run in lockstep (their chains are independent and each
// keeps its own order); the second column's values wait in a scratch column until the first
// has passed its pivot test.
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

template <class T>
bool columnPair(T *A, int N, int i, T *scratch) {
  T *c0 = A + static_cast<long>(i) * N;
  T *c1 = c0 + N;
  if constexpr (kIsComplex<T>) c0[i].im = 0;
  RealOf_t<T> s0 = 0, s1 = 0;
  for (int j = 0; j < i; ++j) {
    const T *cj = A + static_cast<long>(j) * N;
    T t0{}, t1{};
    for (int k = 0; k < j; ++k) {
      accumulate(t0, cj[k], c0[k]);
      accumulate(t1, cj[k], scratch[k]);
    }
    const T d0 = entry(c0[j], t0, cj[j], s0);
    c0[j] = d0;
    A[i + static_cast<long>(j) * N] = conjugate(d0);
    scratch[j] = entry(c1[j], t1, cj[j], s1);
  }
  if (pivot(c0[i], s0)) return true;
  if constexpr (kIsComplex<T>) c1[i + 1].im = 0;
  for (int j = 0; j < i; ++j) {
    c1[j] = scratch[j];
    A[i + 1 + static_cast<long>(j) * N] = conjugate(scratch[j]);
  }
  T t{};
  for (int k = 0; k < i; ++k) accumulate(t, c0[k], c1[k]);
  const T d = entry(c1[i], t, c0[i], s1);
  c1[i] = d;
  A[i + 1 + static_cast<long>(i) * N] = conjugate(d);
  return pivot(c1[i + 1], s1);
}

}  // namespace cholesky_detail

template <class T>
bool choleskyFactor(T *A, int N) {
  constexpr int kScratch = 128;
  std::array<T, kScratch> scratch;
  int i = 0;
  if (N <= kScratch)
    for (; i + 1 < N; i += 2)
      if (cholesky_detail::columnPair(A, N, i, scratch.data())) return true;
  for (; i < N; ++i)
    if (cholesky_detail::column(A, N, i)) return true;
  return false;
}

}  // namespace linalg
