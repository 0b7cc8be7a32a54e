// Operations of the complex-valued integer kernels, where any value may be real or complex (real
// or complex data, real or complex coefficients). Every value is held as a Pair; a real value has
// imaginary part 0 and only its real part is converted, logged and stored. Each operation is
// compiled for the complexities of its values (a kernel per combination, chosen when the cache
// is made, so no complexity is tested per sample) and planned from the Fixpt values it involves,
// following Fixpt's rules for them:
// - a conversion into a complex value converts each part (a real source has imaginary part 0),
//   logs both parts and counts an overflow per part;
// - an accumulation into a real value counts one overflow when the conversion of the addend or
//   the sum overflowed;
// - an accumulation into a complex value converts each part of the addend (one overflow per
//   part), then both sums share one overflow flag;
// - a product with one real operand scales the other's parts (one overflow flag for both);
// - a product of two complex values forms ar br, ai bi, ar bi, ai br in the left operand's
//   product type (each logged, one overflow each), then re = A(p0 - p1), im = A(p2 + p3) in its
//   accumulator type with its rounding (one overflow flag for both), logged in the left
//   operand's accumulator record.
#pragma once

#include <fixpt_fast_ops.h>

#include "fixpt_fast_kernels.h"

#include <cstdint>
#include <vector>

namespace digitalfilter::fixpt::fast {

using namespace DSPFixpt::fast;
using DSPFixpt::Fixpt;

// A value seen by the plans, with its complexity.
struct MixedOperand {
  Operand op;
  bool complex = false;
};

// dst = x into a real value (Complex false) or a complex one (the library's complex conversion).
template <bool Complex>
struct ConvertOf {
  Convert c;
  [[gnu::always_inline]] Pair operator()(Pair x) {
    int64_t o = 0;
    const int64_t re = quantize(x.re, c.q, o);
    c.log.add(re);
    c.log.overflows += o;
    return {re, 0};
  }
  void flush() { c.flush(); }
};
template <>
struct ConvertOf<true> : ComplexConvert {};

// acc += x or acc -= x into a real value: one overflow when either step overflowed; into a
// complex value the library's complex accumulation.
template <bool Complex>
struct AccumulateOf {
  Accumulate a;
  [[gnu::always_inline]] Pair operator()(Pair acc, Pair x) {
    int64_t o = 0;
    const int64_t c = quantize(x.re, a.convert, o);
    const int64_t v = quantize(a.subtract ? acc.re - c : acc.re + c, a.sum, o);
    a.log.add(v);
    a.log.overflows += o;
    return {v, 0};
  }
  void flush() { a.flush(); }
};
template <>
struct AccumulateOf<true> : ComplexAccumulate {};

// What every product keeps: the plan and log of its integer products (in the left operand's
// product record) and, for two complex operands, of the two sums (in its accumulator record).
struct ProductPlans {
  Multiply m;
  Quantizer sumRe, sumIm;
  RangeLog sumLog;
  const Fixpt *left = nullptr;
  fxp_type sumType{0, 0, 0};
  void flush();
};

// left * right for operands of the given complexities.
template <bool LeftComplex, bool RightComplex>
struct ProductOf : ProductPlans {
  static constexpr bool kComplex = LeftComplex || RightComplex;
  [[gnu::always_inline]] Pair operator()(Pair a, Pair b) {
    if constexpr (!LeftComplex && !RightComplex) {
      int64_t o = 0;
      const int64_t v = quantize(a.re * b.re, m.q, o);
      m.log.add(v);
      m.log.overflows += o;
      return {v, 0};
    } else if constexpr (!LeftComplex) {
      return scale(b, a.re);
    } else if constexpr (!RightComplex) {
      return scale(a, b.re);
    } else {
      int64_t o0 = 0, o1 = 0, o2 = 0, o3 = 0, o = 0;
      const int64_t p0 = quantize(a.re * b.re, m.q, o0), p1 = quantize(a.im * b.im, m.q, o1);
      const int64_t p2 = quantize(a.re * b.im, m.q, o2), p3 = quantize(a.im * b.re, m.q, o3);
      m.log.add(p0);
      m.log.add(p1);
      m.log.add(p2);
      m.log.add(p3);
      m.log.overflows += o0 + o1 + o2 + o3;
      const Pair v{quantize(p0 - p1, sumRe, o), quantize(p2 + p3, sumIm, o)};
      sumLog.add(v.re);
      sumLog.add(v.im);
      sumLog.overflows += o;
      return v;
    }
  }

 private:
  [[gnu::always_inline]] Pair scale(Pair a, int64_t b) {
    int64_t o = 0;
    const Pair v{quantize(a.re * b, m.q, o), quantize(a.im * b, m.q, o)};
    m.log.add(v.re);
    m.log.add(v.im);
    m.log.overflows += o;
    return v;
  }
};

// Makes the plans of a kernel over real and complex values; ok() is false as soon as one falls
// outside them or a value's complexity is not the one the kernel was compiled for (the cache
// then runs its Fixpt operators).
class MixedPlanner {
 public:
  // A fixed-point value of at most 62 bits with at least `count` elements (writable when
  // `written`), complex when `complex`.
  MixedOperand operand(const Fixpt &v, int64_t count, bool written, bool complex) {
    return {p_.operand(v, count, written, complex), complex};
  }
  template <bool Complex>
  ConvertOf<Complex> convert(const MixedOperand &src, const Fixpt &dst) {
    expect(dst, Complex);
    return {p_.convert(src.op, dst)};
  }
  template <bool Complex>
  AccumulateOf<Complex> accumulate(const MixedOperand &x, const Fixpt &acc, bool subtract) {
    expect(acc, Complex);
    return {p_.accumulate(x.op, acc, subtract)};
  }
  template <bool L, bool R>
  ProductOf<L, R> multiply(const Fixpt &left, const MixedOperand &l, const Fixpt &right,
                           const MixedOperand &r) {
    ProductOf<L, R> m;
    if (l.complex != L || r.complex != R) ok_ = false;
    plan(m, left, l, right, r, L && R);
    return m;
  }
  // What a product leaves: its product type (one real operand) or the left operand's
  // accumulator type (two complex operands).
  template <bool L, bool R>
  static MixedOperand result(const ProductOf<L, R> &m) {
    return resultOf(m, L || R, L && R);
  }
  template <bool C>
  static MixedOperand result(const ConvertOf<C> &c, const Fixpt &dst) {
    return {Planner::result(c.c, dst), C};
  }
  template <bool C>
  static MixedOperand result(const AccumulateOf<C> &a, const Fixpt &dst) {
    return {Planner::result(a.a, dst), C};
  }
  bool ok() const { return ok_ && p_.ok(); }
  void flush() { p_.flush(); }

 private:
  void expect(const Fixpt &v, bool complex) {
    if (v.isComplex() != complex) ok_ = false;
  }
  void plan(ProductPlans &m, const Fixpt &left, const MixedOperand &l, const Fixpt &right,
            const MixedOperand &r, bool bothComplex);
  static MixedOperand resultOf(const ProductPlans &m, bool complex, bool bothComplex);

  Planner p_;
  bool ok_ = true;
};

// The int64 copy of a real or complex value's elements for one call, read and written as Pairs.
template <bool Complex>
struct ElementsOf {
  static constexpr int64_t kSlots = Complex ? 2 : 1;
  Elements e;
  void bind(const Fixpt &v, int64_t count) { e.bind(v, kSlots * count); }
  void load() { e.load(); }
  void store() { e.store(); }
  // Writes back elements first .. first + count - 1 alone.
  void store(int64_t first, int64_t count) {
    storeStored(writable(*e.value), kSlots * first, kSlots * count,
                e.value->getAttributes().type(), e.data.data() + kSlots * first);
  }
  [[gnu::always_inline]] Pair operator[](int64_t i) const {
    const int64_t *d = e.data.data();
    if constexpr (Complex) return {d[2 * i], d[2 * i + 1]};
    else return {d[i], 0};
  }
  [[gnu::always_inline]] void set(int64_t i, Pair v) {
    int64_t *d = e.data.data();
    if constexpr (Complex) {
      d[2 * i] = v.re;
      d[2 * i + 1] = v.im;
    } else {
      d[i] = v.re;
    }
  }
};

// Makes Kernel<data complex, coefficients complex> for the values' complexities (null when both
// are real: the real kernels take those).
template <template <bool, bool> class K, class... Args>
KernelPtr makeForComplexity(bool data, bool coeffs, const Args &...args) {
  if (data && coeffs) return keepIfValid(std::make_unique<K<true, true>>(args...));
  if (data) return keepIfValid(std::make_unique<K<true, false>>(args...));
  if (coeffs) return keepIfValid(std::make_unique<K<false, true>>(args...));
  return nullptr;
}

}  // namespace digitalfilter::fixpt::fast
