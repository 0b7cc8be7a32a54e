// In-place LU factorization with partial pivoting, column by column (Doolittle elimination).
// A is N x N, column-major; on return it holds U on and above the diagonal and the multipliers
// of the unit lower factor below it. P (1-based row pivots) is of the real type of the element.
// A zero pivot leaves its column unreduced and sets the singular flag.
#pragma once

#include <utility>

#include "element_ops.h"

namespace linalg {

template <class R>
inline R pivotMagnitude(R x) {
  return std::fabs(x);
}
template <class R>
inline R pivotMagnitude(Cplx<R> x) {
  return x.re * x.re + x.im * x.im;
}

template <class R>
inline bool isElementZero(R x) {
  return x == R(0);
}
template <class R>
inline bool isElementZero(Cplx<R> x) {
  return x.re == R(0) && x.im == R(0);
}

template <class R>
inline R divideElements(R a, R b) {
  return a / b;
}
template <class R>
inline Cplx<R> divideElements(Cplx<R> a, Cplx<R> b) {
  return complexDivide(a, b);
}

// Returns true when a zero pivot was met.
template <class T>
bool luFactor(T *A, RealOf_t<T> *P, int N) {
  using R = RealOf_t<T>;
  bool singular = false;
  for (int i = 0; i < N; ++i) P[i] = static_cast<R>(i + 1);
  for (int k = 0; k < N; ++k) {
    T *colK = A + static_cast<long>(k) * N;
    R best = pivotMagnitude(colK[k]);
    int p = k;
    for (int r = k + 1; r < N; ++r) {
      const R m = pivotMagnitude(colK[r]);
      if (m > best) {
        best = m;
        p = r;
      }
    }
    if (p != k) {
      for (int c = 0; c < N; ++c) std::swap(A[k + static_cast<long>(c) * N], A[p + static_cast<long>(c) * N]);
      std::swap(P[k], P[p]);
    }
    const T d = colK[k];
    if (isElementZero(d)) {
      singular = true;
      continue;
    }
    for (int r = k + 1; r < N; ++r) colK[r] = divideElements(colK[r], d);
    const T *__restrict mult = colK;
    for (int j = k + 1; j < N; ++j) {
      T *__restrict colJ = A + static_cast<long>(j) * N;
      const T u = colJ[k];
      for (int r = k + 1; r < N; ++r) colJ[r] = sub(colJ[r], mul(mult[r], u));
    }
  }
  return singular;
}

}  // namespace linalg
