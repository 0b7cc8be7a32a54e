// Element arithmetic of the section walk: one IEEE operation per step in the element type, so that
// the order written in a section form fixes every bit. Complex values are (re, im) pairs laid out
// like the host's interleaved buffers; the complex type and its formulas are the filter kernels'
// shared ones (digitalfilter/kernels/element_arith.h).
#pragma once

#include <cstdint>
#include <type_traits>

#include "digitalfilter/kernels/element_arith.h"

namespace sections {

template <class T>
using Complex = digitalfilter::kernels::Complex<T>;
using digitalfilter::kernels::isComplex;

// The real type underneath a real or complex element type.
template <class T>
struct RealPart {
  using type = T;
};
template <class T>
struct RealPart<Complex<T>> {
  using type = T;
};
template <class T>
using RealOf = typename RealPart<T>::type;

// v as an element of Out: a real value entering complex arithmetic gets imaginary part +0.
template <class Out, class V>
inline Out toOut(V v) {
  static_assert(std::is_same_v<Out, V> || std::is_same_v<Out, Complex<V>>, "same precision");
  return digitalfilter::kernels::widen<Out>(v);
}

// Products of two values of the output type: the full complex product
// (p.re q.re - p.im q.im) + j(p.re q.im + p.im q.re), also when an imaginary part is a promoted
// zero, so that inf * 0 gives NaN as the formula does.
inline float mul(float p, float q) { return p * q; }
inline double mul(double p, double q) { return p * q; }
template <class T>
inline Complex<T> mul(Complex<T> p, Complex<T> q) {
  return digitalfilter::kernels::fullProduct(p, q);
}

inline float add(float p, float q) { return p + q; }
inline double add(double p, double q) { return p + q; }
template <class T>
inline Complex<T> add(Complex<T> p, Complex<T> q) {
  return digitalfilter::kernels::operator+(p, q);
}

inline float sub(float p, float q) { return p - q; }
inline double sub(double p, double q) { return p - q; }
template <class T>
inline Complex<T> sub(Complex<T> p, Complex<T> q) {
  return digitalfilter::kernels::operator-(p, q);
}

// A real scale value multiplies both parts of a complex value; a complex one (the digital
// filter's gains with complex coefficients) forms the full product.
inline float scale(float v, float s) { return v * s; }
inline double scale(double v, double s) { return v * s; }
template <class T>
inline Complex<T> scale(Complex<T> v, T s) {
  return digitalfilter::kernels::productScaled(v, s);
}
template <class T>
inline Complex<T> scale(Complex<T> v, Complex<T> s) {
  return digitalfilter::kernels::fullProduct(v, s);
}

// Scale value k is applied unless gated; gated, only where flags[k] is non-zero (none without
// flags).
inline bool scaleValueApplied(bool gate, const std::uint8_t* flags, int k) {
  return !gate || (flags != nullptr && flags[k] != 0);
}

static_assert(sizeof(Complex<double>) == 2 * sizeof(double) && alignof(Complex<double>) == alignof(double));
static_assert(sizeof(Complex<float>) == 2 * sizeof(float) && alignof(Complex<float>) == alignof(float));
static_assert(std::is_trivial_v<Complex<double>> && std::is_standard_layout_v<Complex<double>>);

}  // namespace sections
