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

Bound hull(Bound a, Bound b) {
  if (!a.valid || !b.valid) return {};
  return {a.lo < b.lo ? a.lo : b.lo, a.hi > b.hi ? a.hi : b.hi, true};
}

}  // namespace

void ProductPlans::flush() {
  m.flush();
  if (sumLog.empty()) return;
  sumLog.flushTo(left->complexProductSumRecord(sumType), sumType);
}

void MixedPlanner::plan(ProductPlans &mp, const Fixpt &left, const MixedOperand &l,
                        const Fixpt &right, const MixedOperand &r, bool bothComplex) {
  mp.left = &left;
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
