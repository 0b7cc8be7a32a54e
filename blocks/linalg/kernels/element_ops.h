// Element arithmetic of the matrix kernels over real (float, double) and complex (Cplx<float>,
// Cplx<double>: real part then imaginary part, the layout of the host's complex ports) elements.
// Each operation is written with the formula the kernels are specified by, so that results are
// fixed bit for bit by the order of operations.
#pragma once

#include <cmath>

namespace linalg {

template <class R>
struct Cplx {
  R re;
  R im;
};

template <class T>
struct RealOf {
  using type = T;
};
template <class R>
struct RealOf<Cplx<R>> {
  using type = R;
};
template <class T>
using RealOf_t = typename RealOf<T>::type;

template <class T>
inline constexpr bool kIsComplex = false;
template <class R>
inline constexpr bool kIsComplex<Cplx<R>> = true;

// a / b scaled by 1 / (|re b| + |im b|), with a direct path for a divisor with zero imaginary part.
template <class R>
inline Cplx<R> complexDivide(Cplx<R> a, Cplx<R> b) {
  if (std::fabs(b.im) == R(0)) return {a.re / b.re, a.im / b.re};
  const R s = R(1) / (std::fabs(b.re) + std::fabs(b.im));
  const R ar = a.re * s, ai = a.im * s, br = b.re * s, bi = b.im * s;
  const R d = R(1) / (br * br + bi * bi);
  return {(br * ar + bi * ai) * d, (br * ai - bi * ar) * d};
}

template <class R>
inline R complexNormSq(Cplx<R> a) {
  return a.re * a.re + a.im * a.im;
}

template <class R>
inline R complexAbsSum(Cplx<R> a) {
  return std::fabs(a.re) + std::fabs(a.im);
}

// (a.re b.re - a.im b.im, a.im b.re + a.re b.im)
template <class R>
inline Cplx<R> mul(Cplx<R> a, Cplx<R> b) {
  return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}
template <class R>
inline R mul(R a, R b) {
  return a * b;
}

// conj(a) b = (a.re b.re + a.im b.im, a.re b.im - a.im b.re)
template <class R>
inline Cplx<R> mulConj(Cplx<R> a, Cplx<R> b) {
  return {a.re * b.re + a.im * b.im, a.re * b.im - a.im * b.re};
}
template <class R>
inline R mulConj(R a, R b) {
  return a * b;
}

template <class R>
inline Cplx<R> sub(Cplx<R> a, Cplx<R> b) {
  return {a.re - b.re, a.im - b.im};
}
template <class R>
inline R sub(R a, R b) {
  return a - b;
}

template <class R>
inline Cplx<R> conjugate(Cplx<R> a) {
  return {a.re, -a.im};
}
template <class R>
inline R conjugate(R a) {
  return a;
}

template <class R>
inline R realPart(Cplx<R> a) {
  return a.re;
}
template <class R>
inline R realPart(R a) {
  return a;
}

}  // namespace linalg
