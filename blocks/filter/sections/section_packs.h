// W values of one element type side by side, one per channel, so that the section walk computes W
// channels with vector instructions. Every operation works lane by lane and is the scalar
// operation of complex_value.h on each lane: a pack gives each channel exactly the bits the
// scalar code gives it. Complex packs hold the real and the imaginary parts in separate vectors.
#pragma once

#include <cstring>

#include "element_ops.h"

#define SECTIONS_PACK_INLINE [[gnu::always_inline]] inline

namespace sections {

template <class T, int W>
struct VectorOf {
  typedef T type __attribute__((vector_size(W * sizeof(T))));
};

// Every operation is forced inline: the walk's builds for wider units call them, and an
// out-of-line copy would be built for the base instruction set.
// Copies go member by member, as whole vectors: an aggregate copy may be split into pieces that
// the processor cannot forward to a whole-vector load.
template <class T, int W>
struct RealPack {
  typename VectorOf<T, W>::type v;
  RealPack() = default;
  SECTIONS_PACK_INLINE RealPack(const typename VectorOf<T, W>::type& x) : v(x) {}
  SECTIONS_PACK_INLINE RealPack(const RealPack& o) : v(o.v) {}
  SECTIONS_PACK_INLINE RealPack& operator=(const RealPack& o) {
    v = o.v;
    return *this;
  }
};

template <class T, int W>
struct ComplexPack {
  typename VectorOf<T, W>::type re;
  typename VectorOf<T, W>::type im;
  ComplexPack() = default;
  SECTIONS_PACK_INLINE ComplexPack(const typename VectorOf<T, W>::type& r, const typename VectorOf<T, W>::type& i)
      : re(r), im(i) {}
  SECTIONS_PACK_INLINE ComplexPack(const ComplexPack& o) : re(o.re), im(o.im) {}
  SECTIONS_PACK_INLINE ComplexPack& operator=(const ComplexPack& o) {
    re = o.re;
    im = o.im;
    return *this;
  }
};

template <class Out, int W>
struct PackType {
  using type = RealPack<Out, W>;
};
template <class T, int W>
struct PackType<Complex<T>, W> {
  using type = ComplexPack<T, W>;
};
// A single lane needs no pack.
template <class Out>
struct PackType<Out, 1> {
  using type = Out;
};
template <class T>
struct PackType<Complex<T>, 1> {
  using type = Complex<T>;
};
template <class Out, int W>
using PackOf = typename PackType<Out, W>::type;

template <class T, int W>
SECTIONS_PACK_INLINE RealPack<T, W> mul(const RealPack<T, W>& p, const RealPack<T, W>& q) {
  return {p.v * q.v};
}
template <class T, int W>
SECTIONS_PACK_INLINE RealPack<T, W> add(const RealPack<T, W>& p, const RealPack<T, W>& q) {
  return {p.v + q.v};
}
template <class T, int W>
SECTIONS_PACK_INLINE RealPack<T, W> sub(const RealPack<T, W>& p, const RealPack<T, W>& q) {
  return {p.v - q.v};
}
template <class T, int W>
SECTIONS_PACK_INLINE RealPack<T, W> scale(const RealPack<T, W>& p, T s) {
  return {p.v * s};
}

// The full complex product, lane by lane.
template <class T, int W>
SECTIONS_PACK_INLINE ComplexPack<T, W> mul(const ComplexPack<T, W>& p, const ComplexPack<T, W>& q) {
  return {p.re * q.re - p.im * q.im, p.re * q.im + p.im * q.re};
}
template <class T, int W>
SECTIONS_PACK_INLINE ComplexPack<T, W> add(const ComplexPack<T, W>& p, const ComplexPack<T, W>& q) {
  return {p.re + q.re, p.im + q.im};
}
template <class T, int W>
SECTIONS_PACK_INLINE ComplexPack<T, W> sub(const ComplexPack<T, W>& p, const ComplexPack<T, W>& q) {
  return {p.re - q.re, p.im - q.im};
}
template <class T, int W>
SECTIONS_PACK_INLINE ComplexPack<T, W> scale(const ComplexPack<T, W>& p, T s) {
  return {p.re * s, p.im * s};
}
template <class T, int W>
SECTIONS_PACK_INLINE ComplexPack<T, W> scale(const ComplexPack<T, W>& p, Complex<T> s) {
  return {p.re * s.re - p.im * s.im, p.re * s.im + p.im * s.re};
}

// Lane access and the same value in every lane.
template <class V>
struct Lanes {  // V = Out: one lane
  template <class Out>
  SECTIONS_PACK_INLINE static V splat(Out v) {
    return v;
  }
  template <class Out>
  SECTIONS_PACK_INLINE static void set(V& p, int, Out v) {
    p = v;
  }
  SECTIONS_PACK_INLINE static V get(const V& p, int) { return p; }
};
template <class T, int W>
struct Lanes<RealPack<T, W>> {
  SECTIONS_PACK_INLINE static RealPack<T, W> splat(T v) {
    RealPack<T, W> p{};
    for (int j = 0; j < W; ++j) p.v[j] = v;
    return p;
  }
  SECTIONS_PACK_INLINE static void set(RealPack<T, W>& p, int j, T v) { p.v[j] = v; }
  SECTIONS_PACK_INLINE static T get(const RealPack<T, W>& p, int j) { return p.v[j]; }
};
template <class T, int W>
struct Lanes<ComplexPack<T, W>> {
  SECTIONS_PACK_INLINE static ComplexPack<T, W> splat(Complex<T> v) {
    ComplexPack<T, W> p{};
    for (int j = 0; j < W; ++j) {
      p.re[j] = v.re;
      p.im[j] = v.im;
    }
    return p;
  }
  SECTIONS_PACK_INLINE static void set(ComplexPack<T, W>& p, int j, Complex<T> v) {
    p.re[j] = v.re;
    p.im[j] = v.im;
  }
  SECTIONS_PACK_INLINE static Complex<T> get(const ComplexPack<T, W>& p, int j) { return {p.re[j], p.im[j]}; }
};

}  // namespace sections

#undef SECTIONS_PACK_INLINE
