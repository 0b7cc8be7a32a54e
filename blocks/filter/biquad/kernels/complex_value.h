// Complex samples stored as adjacent real and imaginary parts, and the arithmetic the biquad
// kernels use, written out part by part so that every result is fixed by the order given here.
#pragma once

#include <type_traits>

namespace biquad {

template <class T>
struct Complex {
  T re;
  T im;
};

template <class T>
inline constexpr bool isComplex = false;
template <class T>
inline constexpr bool isComplex<Complex<T>> = true;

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

// v as an element of Out: a real value entering complex arithmetic gets imaginary part 0.
template <class Out, class V>
inline Out toOut(V v) {
  if constexpr (std::is_same_v<Out, V>) {
    return v;
  } else {
    static_assert(std::is_same_v<Out, Complex<V>>, "only real to complex of the same precision");
    return Out{v, V(0)};
  }
}

// Products: the full complex product (p.re q.re - p.im q.im) + j(p.re q.im + p.im q.re), also
// when an imaginary part is a promoted zero, so that inf * 0 gives NaN as the formula does.
inline float mul(float p, float q) { return p * q; }
inline double mul(double p, double q) { return p * q; }
template <class T>
inline Complex<T> mul(Complex<T> p, Complex<T> q) {
  return {p.re * q.re - p.im * q.im, p.re * q.im + p.im * q.re};
}

inline float add(float p, float q) { return p + q; }
inline double add(double p, double q) { return p + q; }
template <class T>
inline Complex<T> add(Complex<T> p, Complex<T> q) {
  return {p.re + q.re, p.im + q.im};
}

inline float sub(float p, float q) { return p - q; }
inline double sub(double p, double q) { return p - q; }
template <class T>
inline Complex<T> sub(Complex<T> p, Complex<T> q) {
  return {p.re - q.re, p.im - q.im};
}

// A real scale value multiplies both parts of a complex value.
inline float scale(float v, float s) { return v * s; }
inline double scale(double v, double s) { return v * s; }
template <class T>
inline Complex<T> scale(Complex<T> v, T s) {
  return {v.re * s, v.im * s};
}

static_assert(sizeof(Complex<double>) == 2 * sizeof(double) && alignof(Complex<double>) == alignof(double));
static_assert(sizeof(Complex<float>) == 2 * sizeof(float) && alignof(Complex<float>) == alignof(float));
static_assert(std::is_trivial_v<Complex<double>> && std::is_standard_layout_v<Complex<double>>);

}  // namespace biquad
