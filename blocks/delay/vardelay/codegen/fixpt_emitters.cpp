// One tap's value in the fixed-point output of the interpolating modes (the loops around it are
// the floating-point output's, in velcg_vdelay.cpp): every intermediate value in the
// type of its quantity, in the order of the fixed-point cache. A difference or sum takes its
// right operand into the left operand's type first; a product is formed in the product type of
// its left operand and then stored.
#include <DSPTesCommon.h>

#include "fixpt_settings.h"
#include "velcg_vdelay.h"
#include "vfd_params.h"

namespace vardelay::codegen {

namespace {

Type fixedType(TesStruct *S, YUtil::VELCG_Base &g, bool isSigned, int wl, int fl, bool cplx) {
  const int id = DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned ? 1 : 0, wl, fl, 2);
  return Type::cast(g.getVelBlock()->getType(id, 1, cplx ? 1 : 0));
}

}  // namespace

void VELCGVDelay::setUpFixptTypes() {
  int accW = 0, accF = 0, prodW = 0, prodF = 0, coefW = 0, coefF = 0;
  int paccW = 0, paccF = 0, pprodW = 0, pprodF = 0, multW = 0, multF = 0;
  getAccumWordFracLength(S, &accW, &accF);
  getFixptParamWordFracLength(S, param::kProdOutputMode, &prodW, &prodF);
  getCoefficientWordFracLength(S, 1.0, true, &coefW, &coefF);
  getFixptParamWordFracLength(S, param::kAccumPolyValMode, &paccW, &paccF);
  getFixptParamWordFracLength(S, param::kProdPolyValMode, &pprodW, &pprodF);
  getFixptParamWordFracLength(S, param::kMultiplicandPolyValMode, &multW, &multF);
  const int in0W = DSPTesCommon::dspGetInputPortWordLength(S, 0), in0F = DSPTesCommon::dspGetInputPortFracLength(S, 0);
  const int in1W = DSPTesCommon::dspGetInputPortWordLength(S, 1), in1F = DSPTesCommon::dspGetInputPortFracLength(S, 1);
  const bool c0 = DSPTesCommon::isInputComplex(S, 0);
  fx.acc = fixedType(S, *this, true, accW, accF, c0);
  fx.prod = fixedType(S, *this, true, prodW, prodF, c0);
  fx.accIn = fixedType(S, *this, true, in0W, in0F, c0);
  fx.frac = fixedType(S, *this, false, coefW, coefW, false);
  fx.hold = fixedType(S, *this, DSPTesCommon::isInputPortSigned(S, 1), in1W, 0, false);
  // The holder's product type: signed only with a signed delay (the fraction is unsigned).
  fx.holdProd = fixedType(S, *this, DSPTesCommon::isInputPortSigned(S, 1), prodW, prodW - in1W + in1F, false);
  fx.accInDly = fixedType(S, *this, true, in1W, in1F, false);
  // The polynomial-value settings are read in Farrow mode only: elsewhere they may name no word
  // length at all, and no type is made of them.
  if (mode != kFarrow) return;
  fx.polyVal = fixedType(S, *this, true, paccW, paccF, c0);
  fx.polyProd = fixedType(S, *this, true, pprodW, pprodF, c0);
  fx.mult = fixedType(S, *this, true, multW, multF, c0);
}

NumVal VELCGVDelay::into(const NumVal &v, Type t) { return NumVal(convert(v.node(), t), this); }

NumVal VELCGVDelay::product(const NumVal &a, const NumVal &b, Type t) {
  return NumVal(Builder::multiply(a.node(), b.node(), t), this);
}

NumVal VELCGVDelay::fixedSum(const NumRef &a, const NumVal &b, Type t, bool subtract) {
  return NumVal(binary(subtract ? CG::Op::Sub : CG::Op::Add, NumVal(a).node(), into(b, t).node(), t), this);
}

NumVal VELCGVDelay::holdValue(const NumVal &v) { return NumVal(convert(v.node(), fx.hold, 3, 1), this); }

void VELCGVDelay::emitFixptClipDelay(const NumVal &v, const IdxRef &d, const NumRef &f) {
  // The integer part: rounded to floor and saturated in int32, which holds both limits, so a delay
  // type with few integer bits is clipped by its true value.
  append(d = NumVal(convert(v.node(), sint32T(), 3, 1), this), VFD_SRC);
  beginIf(d < int64_t(a.minDelay), VFD_SRC);
  append(d = int64_t(a.minDelay), VFD_SRC);
  append(f = 0.0, VFD_SRC);
  beginElseIf(d >= int64_t(a.maxDelay), VFD_SRC);
  append(d = int64_t(a.maxDelay), VFD_SRC);
  append(f = 0.0, VFD_SRC);
  beginElse(VFD_SRC);
  // The fraction type keeps the bits below the binary point: wrapping, the block's rounding.
  append(f = NumVal(convert(v.node(), fx.frac, roundingMode(), 0), this), VFD_SRC);
  endIf(VFD_SRC);
  if (!a.directFeed) append(d = d - sz.samps, VFD_SRC);
}

NumVal VELCGVDelay::emitFixptLinear(const IdxVal &d, const IdxVal &cb, const IdxVal &w, const NumRef &f) {
  const NumRef B = buff();
  const IdxRef p = idx("p"), q = idx("q");
  const NumRef accIn = localNumVar(fx.accIn, "accIn"), prod = localNumVar(fx.acc, "prod");
  emitLinearNeighbours(p, q, d, w);
  append(accIn = B[cb + q], VFD_SRC);
  append(accIn = fixedSum(accIn, B[cb + p], fx.accIn, true), VFD_SRC);
  append(prod = logThis(product(accIn, f, fx.prod), "CustomProductDataType"), VFD_SRC);
  append(prod = fixedSum(prod, B[cb + p], fx.acc, false), VFD_SRC);
  return prod;
}

void VELCGVDelay::emitFixptWindowSum(const NumRef &acc, const NumRef &prod, const NumRef &coeffs, const IdxVal &cb,
                                     const IdxVal &s, const IdxVal &base) {
  const NumRef B = buff();
  const IdxRef i = idx("i"), j = idx("j");
  const int64_t m = a.filtLen;
  append(acc = 0.0, VFD_SRC);
  beginCFor(i = int64_t(0), i < m, ++i, VFD_SRC);
  append(j = s - i, VFD_SRC);
  emitRingWrap(j);
  append(prod = logThis(product(B[cb + j], coeffs[base + i], fx.prod), "CustomProductDataType"), VFD_SRC);
  append(acc = logThis(fixedSum(acc, prod, fx.acc, false), "CustomAccumulatorDataType"), VFD_SRC);
  endCFor(VFD_SRC);
}

void VELCGVDelay::emitFixptTapValue(const NumRef &out, const NumRef &hold, const IdxRef &d, const NumRef &f,
                                    const IdxVal &cb, const IdxVal &w) {
  const int64_t m = a.filtLen, P = a.phases;
  const NumRef h = mode != kLinear ? toStaticSingletonMatrix(getParamNumRef(1), 1) : NumRef();
  if (mode == kLinear) {
    append(out = emitFixptLinear(d, cb, w, f), VFD_SRC);
  } else if (mode == kFir) {
    beginIf(d < int64_t(m / 2 - 1), VFD_SRC);
    append(out = emitFixptLinear(d, cb, w, f), VFD_SRC);
    beginElse(VFD_SRC);
    const IdxRef ph = idx("phase"), s = idx("newest");
    const NumRef acc = localNumVar(fx.acc, "acc"), prod = localNumVar(fx.acc, "prod");
    append(hold = holdValue(numConst(double(P), sint32T())), VFD_SRC);
    // The nearest integer of the phase product, halves up.
    // The holder forms the product with its own modes (floor, saturation).
    const int rounding = roundingMode(), overflow = overflowMode();
    setRoundingMode(3);
    setOverflowMode(1);
    const NumVal phaseProduct = product(hold, f, fx.holdProd);
    setRoundingMode(rounding);
    setOverflowMode(overflow);
    append(ph = NumVal(convert(phaseProduct.node(), sint32T(), 1, 1), this), VFD_SRC);
    emitFirWindowStart(ph, d, s, w);
    emitFixptWindowSum(acc, prod, h, cb, s, ph * m);
    append(out = acc, VFD_SRC);
    endIf(VFD_SRC);
  } else {
    const NumRef PC = toStaticSingletonMatrix(getDWorkNumRef(2), 1);
    const IdxRef s = idx("newest"), g = idx("shortfall"), i = idx("k");
    const NumRef acc = localNumVar(fx.acc, "acc"), prod = localNumVar(fx.acc, "prod");
    const NumRef mult = localNumVar(fx.mult, "multiplicand"), pv = localNumVar(fx.polyVal, "polyVal");
    const NumRef mu = localNumVar(option2 ? fx.accInDly : fx.frac, "mu");
    emitFarrowWindowStart(s, g, d, w);
    emitRingWrap(s);
    beginCFor(i = int64_t(0), i < m, ++i, VFD_SRC);
    emitFixptWindowSum(acc, prod, h, cb, s, i * m);
    append(PC[i] = acc, VFD_SRC);
    endCFor(VFD_SRC);
    append(mult = PC[int64_t(0)], VFD_SRC);
    if (option2) {
      append(hold = holdValue(NumVal(IdxVal(g).node(), this)), VFD_SRC);
      append(mu = f, VFD_SRC);
      append(mu = fixedSum(mu, hold, fx.accInDly, true), VFD_SRC);
    } else {
      append(mu = f, VFD_SRC);
    }
    append(pv = mult, VFD_SRC);
    beginCFor(i = int64_t(1), i < m, ++i, VFD_SRC);
    append(pv = logThis(product(mult, mu, fx.polyProd), "CustomProductPolynomialValueDataType"), VFD_SRC);
    append(pv = logThis(fixedSum(pv, PC[i], fx.polyVal, false), "CustomAccumulatorPolynomialValueDataType"),
           VFD_SRC);
    append(mult = logThis(NumVal(pv), "CustomMultiplicandPolynomialValueDataType"), VFD_SRC);
    endCFor(VFD_SRC);
    append(out = pv, VFD_SRC);
  }
}

}  // namespace vardelay::codegen
