// The fixed-point output function of the interpolating modes: every intermediate value in the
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
  append(p = w - d, VFD_SRC);
  beginIf(p < int64_t(0), VFD_SRC);
  append(p = p + sz.buflen, VFD_SRC);
  endIf(VFD_SRC);
  beginIf(p > int64_t(0), VFD_SRC);
  append(q = p - int64_t(1), VFD_SRC);
  beginElse(VFD_SRC);
  append(q = sz.buflen - int64_t(1), VFD_SRC);
  endIf(VFD_SRC);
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
  const IdxVal L = sz.buflen;
  append(acc = 0.0, VFD_SRC);
  beginCFor(i = int64_t(0), i < m, ++i, VFD_SRC);
  append(j = s - i, VFD_SRC);
  beginIf(j < int64_t(0), VFD_SRC);
  append(j = j + L, VFD_SRC);
  endIf(VFD_SRC);
  append(prod = logThis(product(B[cb + j], coeffs[base + i], fx.prod), "CustomProductDataType"), VFD_SRC);
  append(acc = logThis(fixedSum(acc, prod, fx.acc, false), "CustomAccumulatorDataType"), VFD_SRC);
  endCFor(VFD_SRC);
}

void VELCGVDelay::emitFixptInterpolatingOutput() {
  setUpFixptTypes();
  const int64_t T = a.numTaps, m = a.filtLen, P = a.phases;
  const NumRef x = flatIn(0), y = flatOut(0), dl = flatIn(1), B = buff();
  const IdxRef off = offset();
  const IdxRef c = idx("c"), n = idx("n"), t = idx("t"), w = idx("w"), cb = idx("chanBase"), d = idx("d");
  const NumRef f = localNumVar(fx.frac, "frac", 0.0, VFD_SRC);
  // The FIR phase and the Farrow window shortfall pass through HoldIntegers; linear needs none.
  const NumRef hold = mode != kLinear ? localNumVar(fx.hold, "holdInt") : NumRef();
  const Type outType = Type::cast(getVelBlock()->getType(tqGetOutputPortDataType(S, 0), 1,
                                                          DSPTesCommon::isOutputComplex(S, 0) ? 1 : 0));
  const NumRef out = localNumVar(outType, "outValue");
  const bool guarded = beginStepSizes();
  const IdxVal N = sz.chans, F = sz.samps, L = sz.buflen;
  const IdxRef dlyIdx = guarded ? idx("dlyIdx") : IdxRef();
  beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
  append(cb = c * L, VFD_SRC);
  append(w = off[int64_t(0)], VFD_SRC);
  beginCFor(n = int64_t(0), n < F, ++n, VFD_SRC);
  beginIf(w == L, VFD_SRC);
  append(w = int64_t(0), VFD_SRC);
  endIf(VFD_SRC);
  if (a.directFeed) append(B[cb + w] = x[c * F + n], VFD_SRC);
  if (guarded) emitSampleDelayIndex(dlyIdx, c, n);
  beginCFor(t = int64_t(0), t < T, ++t, VFD_SRC);
  emitFixptClipDelay(dl[stepDelayElement(dlyIdx, c, n, t)], d, f);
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
    beginIf(ph == P, VFD_SRC);
    append(ph = int64_t(0), VFD_SRC);
    append(d = d + int64_t(1), VFD_SRC);
    endIf(VFD_SRC);
    append(s = w + int64_t(m / 2) - d - int64_t(1), VFD_SRC);
    beginIf(s < int64_t(0), VFD_SRC);
    append(s = s + L, VFD_SRC);
    endIf(VFD_SRC);
    emitFixptWindowSum(acc, prod, h, cb, s, ph * m);
    append(out = acc, VFD_SRC);
    endIf(VFD_SRC);
  } else {
    const NumRef PC = toStaticSingletonMatrix(getDWorkNumRef(2), 1);
    const IdxRef s = idx("newest"), g = idx("shortfall"), i = idx("k");
    const NumRef acc = localNumVar(fx.acc, "acc"), prod = localNumVar(fx.acc, "prod");
    const NumRef mult = localNumVar(fx.mult, "multiplicand"), pv = localNumVar(fx.polyVal, "polyVal");
    const NumRef mu = localNumVar(option2 ? fx.accInDly : fx.frac, "mu");
    const int64_t half = (m - 1) / 2;
    beginIf(d < half, VFD_SRC);
    append(s = w, VFD_SRC);
    append(g = half - d, VFD_SRC);
    beginElse(VFD_SRC);
    append(s = w - (d - half), VFD_SRC);
    append(g = int64_t(0), VFD_SRC);
    endIf(VFD_SRC);
    beginIf(s < int64_t(0), VFD_SRC);
    append(s = s + L, VFD_SRC);
    endIf(VFD_SRC);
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
  append(y[c * F + n + t * (F * N)] = logThis(NumVal(out), "CustomOutputDataType"), VFD_SRC);
  endCFor(VFD_SRC);
  append(w = w + int64_t(1), VFD_SRC);
  endCFor(VFD_SRC);
  endCFor(VFD_SRC);
  if (a.directFeed && a.buffLen > 0) {
    const IdxRef p = idx("position");
    append(p = off[int64_t(0)] + F, VFD_SRC);
    beginWhile(p >= L, VFD_SRC);
    append(p = p - L, VFD_SRC);
    endWhile(VFD_SRC);
    append(off[int64_t(0)] = p, VFD_SRC);
  }
  if (guarded) endIf(VFD_SRC);
}

}  // namespace vardelay::codegen
