#include "fixpt_complex_ops.h"

namespace digitalfilter::fixpt::fast {

namespace {

// The type Fixpt gives the sum of two products of left: its accumulator pair, or one bit above
// the product type when that pair is not a valid type.
fxp_type sumTypeOf(const Fixpt &left, fxp_type product) {
  const DSPFixpt::DSPDataAttributesHandle &a = left.getAttributes();
  const unsigned wl = a.getAccumulatorWordLength();
  if (wl >= 1 && wl <= 128)
    return fxp_make_type(static_cast<int32_t>(wl), a.getAccumulatorFracLength(), product.is_signed);
  return fxp_make_type(product.wl >= 128 ? 128 : product.wl + 1, product.fl, product.is_signed);
}

// The record Fixpt logs the sums of left's complex products in (left's internal result 1). Fixpt
// makes it with the first such product; when none was formed yet, one is formed on element 0 of
// both operands and what it recorded is taken back out, so the records hold what the exact path
// would have written.
fxpBlockProperties *sumRecord(const Fixpt &left, const Fixpt &right) {
  if (const Fixpt *r = left.getInternalResult(1)) return r->getFxpBlockProperties();
  const Fixpt *p0 = left.getInternalResult(0);
  const bool hadProduct = p0 != nullptr;
  fxpBlockProperties saved;
  if (hadProduct) saved = *p0->getFxpBlockProperties();
  Fixpt &l = const_cast<Fixpt &>(left), &r = const_cast<Fixpt &>(right);
  const int li = l.getIndex(), ri = r.getIndex();
  l.setIndex(0);
  r.setIndex(0);
  (void)(l * r);
  l.setIndex(li);
  r.setIndex(ri);
  if (const Fixpt *p = left.getInternalResult(0)) {
    if (hadProduct)
      *p->getFxpBlockProperties() = saved;
    else
      p->getFxpBlockProperties()->clear();
  }
  const Fixpt *sum = left.getInternalResult(1);
  if (!sum) return nullptr;
  sum->getFxpBlockProperties()->clear();
  return sum->getFxpBlockProperties();
}

Bound hull(Bound a, Bound b) {
  if (!a.valid || !b.valid) return {};
  return {a.lo < b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi, true};
}

}  // namespace

void ProductPlans::flush() {
  m.flush();
  if (sumLog.empty()) return;
  sumLog.flushTo(sumRecord(*left, *right), sumType);
}

void MixedPlanner::plan(ProductPlans &mp, const Fixpt &left, const MixedOperand &l,
                        const Fixpt &right, const MixedOperand &r, bool bothComplex) {
  mp.left = &left;
  mp.right = &right;
  mp.m = p_.multiply(left, l.op, right, r.op);
  if (!bothComplex) return;
  const fxp_type P = mp.m.sink->type;
  if (P.wl == 0) {
    ok_ = false;
    return;
  }
  mp.sumType = sumTypeOf(left, P);
  const DSPFixpt::DSPDataAttributesHandle &a = left.getAttributes();
  const Bound pb = mp.m.q.out;
  mp.sumRe = makeQuantizer(differenceBound(pb, pb), P.fl, mp.sumType, a.getRoundingMode(),
                           a.getOverflowMode());
  mp.sumIm =
      makeQuantizer(sumBound(pb, pb), P.fl, mp.sumType, a.getRoundingMode(), a.getOverflowMode());
  if (!mp.sumRe.valid || !mp.sumIm.valid) ok_ = false;
}

MixedOperand MixedPlanner::resultOf(const ProductPlans &m, bool complex, bool bothComplex) {
  if (!bothComplex) return {Planner::result(m.m), complex};
  return {{m.sumType, hull(m.sumRe.out, m.sumIm.out)}, true};
}

}  // namespace digitalfilter::fixpt::fast
