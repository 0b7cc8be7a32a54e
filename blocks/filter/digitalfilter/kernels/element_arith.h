// Element arithmetic of the floating-point filter kernels.
//
// Every operation is one IEEE operation in the element type, written out so that the order of the
// operations (and therefore every bit of a result) is fixed by the kernel that calls it. Complex
// values are plain (re, im) pairs laid out like the host's interleaved buffers; no std::complex
// operator is used, since those may reorder, fuse or special-case.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace digitalfilter::kernels {

template <class T>
struct Complex {
  T re;
  T im;
};

template <class T, bool IsComplex>
using Elem = std::conditional_t<IsComplex, Complex<T>, T>;

template <class X>
inline constexpr bool isComplex = false;
template <class T>
inline constexpr bool isComplex<Complex<T>> = true;

// Part-by-part sums of complex values.
template <class T>
inline Complex<T> operator+(Complex<T> a, Complex<T> b) {
  return {a.re + b.re, a.im + b.im};
}
template <class T>
inline Complex<T> operator-(Complex<T> a, Complex<T> b) {
  return {a.re - b.re, a.im - b.im};
}

// +0 of a real or complex element type.
template <class X>
inline X zeroOf() {
  if constexpr (isComplex<X>) {
    return {0, 0};
  } else {
    return X(0);
  }
}

// A value in the type Out: a real value used as complex becomes (v, +0).
template <class Out, class X>
inline Out widen(X v) {
  if constexpr (isComplex<Out> && !isComplex<X>) {
    return Out{v, 0};
  } else {
    return v;
  }
}

// The full complex product: each part formed completely.
template <class T>
inline Complex<T> fullProduct(Complex<T> p, Complex<T> q) {
  return {p.re * q.re - p.im * q.im, p.re * q.im + p.im * q.re};
}

// Product where a real operand scales a complex one part by part (two real products).
template <class T>
inline T productScaled(T a, T b) {
  return a * b;
}
template <class T>
inline Complex<T> productScaled(Complex<T> a, Complex<T> b) {
  return fullProduct(a, b);
}
template <class T>
inline Complex<T> productScaled(Complex<T> a, T b) {
  return {a.re * b, a.im * b};
}
template <class T>
inline Complex<T> productScaled(T a, Complex<T> b) {
  return {a * b.re, a * b.im};
}

// Product where a real operand is used as (v, +0) in a full complex product (four real products;
// the ones with +0 turn an infinite or NaN part of the other operand into NaN).
template <class T>
inline T productPromoted(T a, T b) {
  return a * b;
}
template <class T>
inline Complex<T> productPromoted(Complex<T> a, Complex<T> b) {
  return fullProduct(a, b);
}
template <class T>
inline Complex<T> productPromoted(Complex<T> a, T b) {
  return fullProduct(a, Complex<T>{b, 0});
}
template <class T>
inline Complex<T> productPromoted(T a, Complex<T> b) {
  return fullProduct(Complex<T>{a, 0}, b);
}

// Conjugate of a complex value; a real value is its own conjugate.
template <class X>
inline X conjugateOf(X v) {
  if constexpr (isComplex<X>) {
    return {v.re, -v.im};
  } else {
    return v;
  }
}

template <class T>
inline T quietNaN() {
  return std::numeric_limits<T>::quiet_NaN();
}

// Quotient n / d of the all-pole kernels (Smith's method with NaN for a zero or NaN divisor).
template <class T>
inline Complex<T> complexDivide(Complex<T> n, Complex<T> d) {
  const Complex<T> nan{quietNaN<T>(), quietNaN<T>()};
  if (std::isnan(d.re) || std::isnan(d.im)) return nan;
  if (std::fabs(d.im) < std::fabs(d.re)) {
    const T w = d.im / d.re;
    const T den = w * d.im + d.re;
    if (std::isnan(den) || den == T(0)) return nan;
    return {(n.im * w + n.re) / den, (n.im - n.re * w) / den};
  }
  if (d.im == T(0)) return nan;
  const T w = d.re / d.im;
  const T den = w * d.re + d.im;
  if (std::isnan(den) || den == T(0)) return nan;
  return {(n.re * w + n.im) / den, (n.im * w - n.re) / den};
}

// n / d for a real divisor: each part divided alone.
template <class T>
inline T divideBy(T n, T d) {
  return n / d;
}
template <class T>
inline Complex<T> divideBy(Complex<T> n, T d) {
  return {n.re / d, n.im / d};
}
template <class T>
inline Complex<T> divideBy(Complex<T> n, Complex<T> d) {
  return complexDivide(n, d);
}

// 1 / a0 of the IIR kernels: one division for a real a0, Smith's quotient (1 + 0i) / a0 with the
// operations as written for a complex one.
template <class T>
inline T reciprocalOf(T a0) {
  return T(1) / a0;
}
template <class T>
inline Complex<T> reciprocalOf(Complex<T> a0) {
  const Complex<T> nan{quietNaN<T>(), quietNaN<T>()};
  const T r = a0.re;
  const T i = a0.im;
  if (std::isnan(r) || std::isnan(i)) return nan;
  const T zero = 0;
  const T one = 1;
  if (std::fabs(r) > std::fabs(i)) {
    const T t = i / r;
    const T d = t * i + r;
    if (std::isnan(d) || d == zero) return nan;
    return {(zero * t + one) / d, (zero - one * t) / d};
  }
  if (i == zero) return nan;
  const T t = r / i;
  const T d = t * r + i;
  if (std::isnan(d) || d == zero) return nan;
  return {(one * t + zero) / d, (zero * t - one) / d};
}

// Next position of a circular buffer of `length` elements, wrapped by comparison.
inline int nextPosition(int pos, int length) {
  return pos + 1 == length ? 0 : pos + 1;
}
inline int previousPosition(int pos, int length) {
  return pos == 0 ? length - 1 : pos - 1;
}

}  // namespace digitalfilter::kernels
