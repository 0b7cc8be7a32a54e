// Element arithmetic of the decimation kernels: one IEEE operation per step in the element type
// (no fused multiply-add), complex values as interleaved (re, im) pairs. The complex type, the
// real type underneath and the complex formulas are the filter kernels' (sections/element_ops.h,
// digitalfilter/kernels/element_arith.h); the products here scale by a real factor where the
// section walk forms the full product, so the operations themselves stay this block's own.
#pragma once

#include <type_traits>

#include "kernels/element_arith.h"
#include "sections/element_ops.h"

namespace firdecim {

// The complex element type and the real type underneath: the filter kernels' element types.
using sections::Complex;
using sections::isComplex;
using sections::RealOf;
using sections::RealPart;

// The element type of a sum of products of A and B: complex when either is.
template <class A, class B>
using ProductOf = std::conditional_t<isComplex<A> || isComplex<B>, Complex<RealOf<A>>, RealOf<A>>;

template <class X>
inline X zero() {
  return digitalfilter::kernels::zeroOf<X>();
}

// Scaled product: a real factor scales both parts of a complex one; complex by complex is
// (a.re b.re - a.im b.im, a.re b.im + a.im b.re). Multiplication commutes in IEEE arithmetic,
// so the operand order does not change a bit.
template <class A, class B>
inline ProductOf<A, B> mul(A a, B b) {
  if constexpr (isComplex<A> && isComplex<B>) {
    return digitalfilter::kernels::fullProduct(a, b);
  } else if constexpr (isComplex<A>) {
    return {a.re * b, a.im * b};
  } else if constexpr (isComplex<B>) {
    return {a * b.re, a * b.im};
  } else {
    return a * b;
  }
}

// Full complex product: a real factor enters as (v, +0), so inf * 0 gives NaN and zero signs
// follow the formula.
template <class A, class B>
inline ProductOf<A, B> mulFull(A a, B b) {
  using P = ProductOf<A, B>;
  if constexpr (isComplex<P>) {
    return digitalfilter::kernels::fullProduct(digitalfilter::kernels::widen<P>(a), digitalfilter::kernels::widen<P>(b));
  } else {
    return a * b;
  }
}

template <class X>
inline X add(X a, X b) {
  if constexpr (isComplex<X>) {
    return {a.re + b.re, a.im + b.im};
  } else {
    return a + b;
  }
}

}  // namespace firdecim
