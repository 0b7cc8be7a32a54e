// Cholesky factorization A = R' R in place, column by column (element (r, c) at r + c N). Only
// the upper triangle and the real part of the diagonal are read; R is left on and above the
// diagonal, R' below it. Returns true at the first pivot that is not positive (the columns after
// it are left as they were).
#pragma once

#include "element_ops.h"

namespace linalg {

template <class R>
inline R sqrtOfPivot(R p) {
  // The square root is taken in double precision (and rounded to single for single data).
  return static_cast<R>(std::sqrt(static_cast<double>(p)));
}

template <class T>
bool choleskyFactor(T *A, int N) {
  using R = RealOf_t<T>;
  for (int i = 0; i < N; ++i) {
    T *colI = A + static_cast<long>(i) * N;
    if constexpr (kIsComplex<T>) colI[i].im = R(0);
    R sum = R(0);
    for (int j = 0; j < i; ++j) {
      const T *colJ = A + static_cast<long>(j) * N;
      T t{};
      for (int k = 0; k < j; ++k) {
        const T prod = mulConj(colJ[k], colI[k]);
        if constexpr (kIsComplex<T>) {
          t.re = t.re + prod.re;
          t.im = t.im + prod.im;
        } else {
          t = t + prod;
        }
      }
      T d = sub(colI[j], t);
      if constexpr (kIsComplex<T>) {
        const R djj = colJ[j].re;
        d = {d.re / djj, d.im / djj};
        sum = sum + (d.re * d.re + d.im * d.im);
      } else {
        d = d / colJ[j];
        sum = sum + d * d;
      }
      colI[j] = d;
      A[i + static_cast<long>(j) * N] = conjugate(d);
    }
    const R p = realPart(colI[i]) - sum;
    if (p <= R(0)) return true;
    if constexpr (kIsComplex<T>)
      colI[i].re = sqrtOfPivot(p);
    else
      colI[i] = sqrtOfPivot(p);
  }
  return false;
}

}  // namespace linalg
