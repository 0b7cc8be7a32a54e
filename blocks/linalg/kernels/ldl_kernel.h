// In-place LDL' factorization of a Hermitian positive definite matrix (element (r, c) at
// r + c N), with the scratch vector v of N elements. Only the lower triangle and the real part of
// the diagonal are read. On success A holds D on the diagonal, L below it and L' above it, and
// the result is false; at the first pivot that is not positive the run stops and returns true.
#pragma once

#include "element_ops.h"

namespace linalg {

template <class R>
inline R reciprocalOf(R x) {
  return R(1) / x;
}
template <class R>
inline Cplx<R> reciprocalOf(Cplx<R> x) {
  return complexDivide(Cplx<R>{R(1), R(0)}, x);
}

template <class R>
inline R realPartOfProduct(R x, R y) {
  return x * y;
}
template <class R>
inline R realPartOfProduct(Cplx<R> x, Cplx<R> y) {
  return x.re * y.re - x.im * y.im;
}

template <class T>
bool ldlFactor(T *A, T *v, int N) {
  using R = RealOf_t<T>;
  auto at = [A, N](int r, int c) -> T & { return A[r + static_cast<long>(c) * N]; };
  if constexpr (kIsComplex<T>)
    for (int i = 0; i < N; ++i) at(i, i).im = R(0);
  for (int i = 0; i < N; ++i) {
    for (int k = 0; k < i; ++k) v[k] = mulConj(at(i, k), at(k, k));
    v[i] = at(i, i);
    R g = realPart(at(i, i));
    for (int k = 0; k < i; ++k) g = g - realPartOfProduct(at(i, k), v[k]);
    if (g <= R(0)) return true;
    if constexpr (kIsComplex<T>)
      v[i] = T{g, R(0)};
    else
      v[i] = g;
    at(i, i) = v[i];
    T *__restrict colI = A + static_cast<long>(i) * N;
    for (int k = 0; k < i; ++k) {
      const T *__restrict colK = A + static_cast<long>(k) * N;
      const T vk = v[k];
      for (int r = i + 1; r < N; ++r) colI[r] = sub(colI[r], mul(colK[r], vk));
    }
    const T h = reciprocalOf(v[i]);
    for (int r = i + 1; r < N; ++r) colI[r] = mul(colI[r], h);
  }
  for (int j = 0; j < N; ++j)
    for (int r = j; r < N; ++r) at(j, r) = conjugate(at(r, j));
  return false;
}

}  // namespace linalg
