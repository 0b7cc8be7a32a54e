// The generator: construction, configuration, the initialize function (initial conditions and
// write position), the output function (whole-sample delay; linear, FIR and Farrow steps) and the
// update function (the frame write without direct feedthrough).
#include "velcg_vdelay.h"

#include <DSPTesCommon.h>
#include <cg/intrinsics.h>

#include "delay_layout.h"
#include "mdl_velcg.h"
#include "runtime_dims.h"
#include "vfd_messages.h"
#include "vfd_params.h"

namespace vardelay::codegen {

VELCGVDelay::VELCGVDelay(TesStruct *S_, void *block, const VFDlyUserData &u, int rounding, int overflow,
                         bool systemObject)
    : IndexWrappingContext(S_, block, rounding, overflow), S(S_), a(u.args) {
  mode = interpolationMode(S);
  icMode = u.icMode;
  icChans = u.icNumChans;
  icBuffLen = u.icBuffLen;
  icInputWidth = u.icInputWidth;
  haveIC = DSPTesCommon::GetRTPNumElements(S, 0) > 0;
  option2 = usesModeOption2(S);
  frameBased = isFrameBased(S);
  numDelayElems = tqGetInputPortWidth(S, 1);
  const bool cplx = DSPTesCommon::isInputComplex(S, 0);
  dataType = Type::cast(getVelBlock()->getType(tqGetInputPortDataType(S, 0), 1, cplx ? 1 : 0));
  realType = Type::cast(getVelBlock()->getType(tqGetInputPortDataType(S, 0), 1, 0));
  fixedData = !DSPTesCommon::isInputFloat(S, 0);
  directRead = systemObject && !fixedData && mode != kWholeSample && a.directFeed && isFrameBased(S);
  sysObj = systemObject;
  dataVarSize = tqGetInputPortDimensionsMode(S, 0) == 1;
  delayVarSize = tqGetInputPortDimensionsMode(S, 1) == 1;
  sz.chans = idxConst(a.numChans, sint32T());
  sz.samps = idxConst(a.frameLen, sint32T());
  sz.buflen = idxConst(a.buffLen, sint32T());
  declareKnob("CustomProductDataType");
  declareKnob("CustomAccumulatorDataType");
  declareKnob("CustomOutputDataType");
  declareKnob("CustomProductPolynomialValueDataType");
  declareKnob("CustomAccumulatorPolynomialValueDataType");
  declareKnob("CustomMultiplicandPolynomialValueDataType");
}

void VELCGVDelay::config() {
  hasOutputFcn(true);
  hasInitializeFcn(true);
  hasUpdateFcn(true);
}

void VELCGVDelay::emitCopy(const NumRef &dst, const IdxVal &dstAt, const NumRef &src, const IdxVal &srcAt,
                           const IdxVal &n) {
  const IdxRef i = idx("i");
  beginCFor(i = int64_t(0), i < n, ++i, VFD_SRC);
  append(dst[dstAt + i] = src[srcAt + i], VFD_SRC);
  endCFor(VFD_SRC);
}

// ---- Initialize ---------------------------------------------------------------------------

void VELCGVDelay::generateInitializeFcn() {
  const int64_t F = a.frameLen;
  int64_t P = a.maxDelay;
  if (!a.directFeed && !a.unshiftedDelay) {
    P = a.maxDelay - F;
    if (P < 0) P += a.maxDelay + 1;
  }
  if (mode != kWholeSample) P += a.filtLen / 2;
  const int64_t N = icChans, L = icBuffLen;
  const NumRef B = buff(), IC = toStaticSingletonMatrix(getParamNumRef(0), 1);
  const IdxRef c = idx("c"), j = idx("j");
  const bool interleaved = mode == kWholeSample && !a.varSize && F == 1 && N >= 2 && !a.delayPerSample &&
                           !a.delayPerChan;
  if (haveIC && N > 0 && L > 0) {
    if (icMode == 0) {
      beginCFor(j = int64_t(0), j < N * L, ++j, VFD_SRC);
      append(B[j] = IC[int64_t(0)], VFD_SRC);
      endCFor(VFD_SRC);
    } else if (interleaved) {
      beginCFor(j = int64_t(0), j < L - 1, ++j, VFD_SRC);
      beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
      append(B[j * N + c] = icMode == 1 ? NumVal(IC[j]) : NumVal(IC[j * N + c]), VFD_SRC);
      endCFor(VFD_SRC);
      endCFor(VFD_SRC);
    } else {
      const int64_t stride = icMode == 2 ? icInputWidth : N;
      beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
      beginCFor(j = int64_t(0), j < L - 1, ++j, VFD_SRC);
      append(B[c * L + j] = icMode == 1 ? NumVal(IC[j]) : NumVal(IC[c + j * stride]), VFD_SRC);
      endCFor(VFD_SRC);
      endCFor(VFD_SRC);
    }
  }
  append(offset()[int64_t(0)] = interleaved ? P * N : P, VFD_SRC);
  // The system object's counts of its first step with data: none seen yet.
  if (sysObj && dataVarSize) {
    const int last = tqGetNumDWork(S) - 1;
    if (tqGetInputPortNumDimensions(S, 0) >= 2)
      append(toStaticSingletonMatrix(getDWorkIdxRef(last), 1)[int64_t(0)] = int64_t(-1), VFD_SRC);
    if (isMultiTapDelay(S))
      append(toStaticSingletonMatrix(getDWorkIdxRef(last - 1), 1)[int64_t(0)] = int64_t(-1), VFD_SRC);
  }
}

// ---- Delay reads --------------------------------------------------------------------------

IdxVal VELCGVDelay::delayElement(const IdxVal &c, const IdxVal &n, const IdxVal &t) {
  const int64_t stride = a.numTaps > 0 ? numDelayElems / a.numTaps : 0;
  const int64_t F = a.frameLen;
  if (a.delayPerSample) {
    if (stride == F) return n + t * stride;
    return c * F + n + t * stride;
  }
  if (a.delayPerChan) return c + t * stride;
  return t * stride;
}

IdxVal VELCGVDelay::stepDelayElement(const IdxRef &dlyIdx, const IdxVal &c, const IdxVal &n, const IdxVal &t) {
  if (dataVarSize || delayVarSize) return dlyIdx + t * sz.tapStride;
  return delayElement(c, n, t);
}

void VELCGVDelay::emitClipDelay(const NumVal &v, const IdxRef &d, const NumRef &f) {
  CG::Function *floorFcn = CG::IntrinsicFcn::lookup(irCtx(), CG::Intrinsic::Floor, realType);
  // A NaN delay stops the run with a run-time error, as the simulation stops: the size check of
  // (isnan(delay), false) fails for NaN only.
  CG::Function *isNan = CG::IntrinsicFcn::lookup(irCtx(), CG::Intrinsic::IsNan, realType);
  const IdxRef zero = localIdxVar(boolT(), "zero", 0, VFD_SRC);
  const IdxVal nan = DSPCG::ConstructionFacade::callIdxVal(isNan, std::vector<CG::GenericVal>{v});
  append(callIdxVal(CG::AlgorithmIntrinsic::SizeCheck, nan, zero), VFD_SRC);
  // Past the check a NaN cannot arrive; it would read as 0 with the fraction 0.
  beginIf(v != v, VFD_SRC);
  append(d = int64_t(0), VFD_SRC);
  append(f = 0.0, VFD_SRC);
  beginElseIf(v < double(a.minDelay), VFD_SRC);
  append(d = int64_t(a.minDelay), VFD_SRC);
  append(f = 0.0, VFD_SRC);
  beginElseIf(v >= double(a.maxDelay), VFD_SRC);
  append(d = int64_t(a.maxDelay), VFD_SRC);
  append(f = 0.0, VFD_SRC);
  beginElse(VFD_SRC);
  const NumVal fl = callNumVal(floorFcn, {v});
  append(d = floor(v), VFD_SRC);
  append(f = v - fl, VFD_SRC);
  endIf(VFD_SRC);
  if (!a.directFeed) {
    beginIf(v == v, VFD_SRC);
    append(d = d - sz.samps, VFD_SRC);
    endIf(VFD_SRC);
  }
}

void VELCGVDelay::emitIntDelay(const NumVal &v, const IdxRef &d) {
  const int type = tqGetInputPortDataType(S, 1);
  const bool floating = type == tes::kTypeDouble || type == tes::kTypeSingle;
  const NumRef r = localNumVar(doubleT(), "roundedDelay");
  append(r = floating ? cast(v, doubleT()) + 0.5 : cast(v, doubleT()), VFD_SRC);
  if (floating) {
    beginIf(NumVal(r) != NumVal(r), VFD_SRC);
    append(d = int64_t(a.minDelay), VFD_SRC);
    beginElseIf(r >= double(a.maxDelay), VFD_SRC);
  } else {
    beginIf(r >= double(a.maxDelay), VFD_SRC);
  }
  append(d = int64_t(a.maxDelay), VFD_SRC);
  beginElseIf(r >= double(a.minDelay), VFD_SRC);
  append(d = floor(r), VFD_SRC);
  beginElse(VFD_SRC);
  append(d = int64_t(a.minDelay), VFD_SRC);
  endIf(VFD_SRC);
  if (!a.directFeed && !a.unshiftedDelay) append(d = d - int64_t(a.frameLen), VFD_SRC);
}

// ---- Interpolating modes ------------------------------------------------------------------

NumVal VELCGVDelay::emitLinear(const IdxVal &d, const IdxVal &cb, const IdxVal &w, const NumVal &f) {
  const NumRef B = buff();
  const IdxRef p = idx("p"), q = idx("q");
  const NumRef accIn = localNumVar(dataType, "accIn"), prod = localNumVar(dataType, "prod");
  emitLinearNeighbours(p, q, d, w);
  append(accIn = B[cb + q] - B[cb + p], VFD_SRC);
  append(prod = logThis(accIn * f, "CustomProductDataType"), VFD_SRC);
  append(prod = B[cb + p] + prod, VFD_SRC);
  return prod;
}

void VELCGVDelay::emitTapValue(const NumRef &out, const IdxRef &d, const NumRef &f, const IdxVal &cb,
                               const IdxVal &w) {
  const int64_t m = a.filtLen, P = a.phases;
  if (mode == kLinear) {
    append(out = emitLinear(d, cb, w, f), VFD_SRC);
  } else if (mode == kFir) {
    beginIf(d < int64_t(m / 2 - 1), VFD_SRC);
    append(out = emitLinear(d, cb, w, f), VFD_SRC);
    beginElse(VFD_SRC);
    const NumRef h = toStaticSingletonMatrix(getParamNumRef(1), 1);
    const IdxRef ph = idx("phase"), s = idx("newest"), i = idx("i"), j = idx("j");
    const NumRef acc = localNumVar(dataType, "acc");
    const NumVal scaled = f * double(P);
    append(ph = floor(cast(scaled, doubleT()) + 0.5), VFD_SRC);
    emitFirWindowStart(ph, d, s, w);
    emitWindowSum(acc, h, cb, s, ph * m, i, j);
    append(out = acc, VFD_SRC);
    endIf(VFD_SRC);
  } else {
    const NumRef C = toStaticSingletonMatrix(getParamNumRef(1), 1);
    const NumRef PC = toStaticSingletonMatrix(getDWorkNumRef(2), 1);
    const IdxRef s = idx("newest"), g = idx("shortfall"), i = idx("i"), k = idx("k"), j = idx("j");
    const NumRef acc = localNumVar(dataType, "acc"), mult = localNumVar(dataType, "multiplicand");
    const NumRef pv = localNumVar(dataType, "polyVal"), mu = localNumVar(realType, "mu");
    emitFarrowWindowStart(s, g, d, w);
    emitRingWrap(s);
    beginCFor(i = int64_t(0), i < m, ++i, VFD_SRC);
    emitWindowSum(acc, C, cb, s, i * m, k, j);
    append(PC[i] = acc, VFD_SRC);
    endCFor(VFD_SRC);
    emitFarrowPolynomial(out, PC, {mult, pv, mu}, f, g, i);
  }
}

void VELCGVDelay::emitInterpolatingOutput() {
  if (fixedData) setUpFixptTypes();
  const int64_t T = a.numTaps;
  const NumRef x = flatIn(0), y = flatOut(0), dl = flatIn(1), B = buff();
  const IdxRef off = offset();
  const IdxRef c = idx("c"), n = idx("n"), t = idx("t"), w = idx("w"), cb = idx("chanBase"), d = idx("d");
  const NumRef f = localNumVar(fixedData ? fx.frac : realType, "frac", 0.0, VFD_SRC);
  // The FIR phase and the Farrow window shortfall of fixed-point data pass through HoldIntegers.
  const NumRef hold = fixedData && mode != kLinear ? localNumVar(fx.hold, "holdInt") : NumRef();
  const Type outType = fixedData ? Type::cast(getVelBlock()->getType(tqGetOutputPortDataType(S, 0), 1,
                                                                     DSPTesCommon::isOutputComplex(S, 0) ? 1 : 0))
                                 : dataType;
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
  if (fixedData) {
    emitFixptClipDelay(dl[stepDelayElement(dlyIdx, c, n, t)], d, f);
    emitFixptTapValue(out, hold, d, f, cb, w);
  } else {
    emitClipDelay(dl[stepDelayElement(dlyIdx, c, n, t)], d, f);
    emitTapValue(out, d, f, cb, w);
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

// ---- Whole-sample mode ---------------------------------------------------------------------

void VELCGVDelay::emitWholeSampleOutput() {
  const int64_t N = a.numChans, F = a.frameLen, L = a.buffLen;
  if (N <= 0 || F <= 0 || L <= 0) return;
  const NumRef x = flatIn(0), y = flatOut(0), dl = flatIn(1), B = buff();
  const IdxRef off = offset();
  const IdxRef c = idx("c"), k = idx("k"), d = idx("d"), r = idx("r"), w = idx("w"), i = idx("slot");
  const IdxVal zero = idxConst(0, sint32T());
  if (!a.delayPerSample && !a.delayPerChan) emitIntDelay(dl[int64_t(0)], d);
  if (a.delayPerSample) {
    const IdxRef s = idx("s");
    append(s = int64_t(0), VFD_SRC);
    beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
    append(w = off[int64_t(0)], VFD_SRC);
    beginCFor(k = int64_t(0), k < F, ++k, VFD_SRC);
    append(i = w, VFD_SRC);
    beginIf(w == L, VFD_SRC);
    append(i = int64_t(0), VFD_SRC);
    endIf(VFD_SRC);
    if (a.directFeed) append(B[c * L + i] = x[c * F + k], VFD_SRC);
    emitIntDelay(dl[s], d);
    append(++s, VFD_SRC);
    append(r = i - d, VFD_SRC);
    beginIf(r < int64_t(0), VFD_SRC);
    append(r = r + L, VFD_SRC);
    endIf(VFD_SRC);
    append(y[c * F + k] = logThis(NumVal(B[c * L + r]), "CustomOutputDataType"), VFD_SRC);
    append(w = i + int64_t(1), VFD_SRC);
    endCFor(VFD_SRC);
    if (numDelayElems == F) append(s = s - F, VFD_SRC);
    endCFor(VFD_SRC);
    if (a.directFeed) {
      append(w = off[int64_t(0)] + F, VFD_SRC);
      beginWhile(w >= L, VFD_SRC);
      append(w = w - L, VFD_SRC);
      endWhile(VFD_SRC);
      append(off[int64_t(0)] = w, VFD_SRC);
    }
    return;
  }
  if (F == 1 && !a.varSize && !a.delayPerChan) {
    // Interleaved layout (one delay for all channels): one slot of every channel per step; the
    // update keeps channel-major buffers when each channel has its own delay.
    if (a.directFeed) {
      beginIf(d == int64_t(0), VFD_SRC);
      emitCopy(y, zero, x, zero, idxConst(N, sint32T()));
      beginElse(VFD_SRC);
    }
    append(r = off[int64_t(0)] - d * N, VFD_SRC);
    beginIf(r < int64_t(0), VFD_SRC);
    append(r = r + L * N, VFD_SRC);
    endIf(VFD_SRC);
    emitCopy(y, zero, B, r, idxConst(N, sint32T()));
    if (a.directFeed) endIf(VFD_SRC);
    return;
  }
  const IdxRef m = idx("m"), m1 = idx("m1");
  beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
  if (a.delayPerChan) emitIntDelay(dl[c], d);
  if (a.directFeed) {
    beginIf(d == int64_t(0), VFD_SRC);
    emitCopy(y, c * F, x, c * F, idxConst(F, sint32T()));
    beginElse(VFD_SRC);
  }
  append(r = off[int64_t(0)] - d, VFD_SRC);
  beginIf(r < int64_t(0), VFD_SRC);
  append(r = r + L, VFD_SRC);
  endIf(VFD_SRC);
  append(m = d, VFD_SRC);
  beginIf(m > F, VFD_SRC);
  append(m = int64_t(F), VFD_SRC);
  endIf(VFD_SRC);
  append(m1 = L - r, VFD_SRC);
  beginIf(m1 > m, VFD_SRC);
  append(m1 = m, VFD_SRC);
  endIf(VFD_SRC);
  emitCopy(y, c * F, B, c * L + r, m1);
  emitCopy(y, c * F + m1, B, c * L, m - m1);
  beginIf(d < F, VFD_SRC);
  emitCopy(y, c * F + d, x, c * F, F - d);
  endIf(VFD_SRC);
  if (a.directFeed) endIf(VFD_SRC);
  endCFor(VFD_SRC);
}

void VELCGVDelay::emitWholeSampleUpdate() {
  const int64_t N = a.numChans, F = a.frameLen, L = a.buffLen;
  if (N <= 0 || F <= 0 || L <= 0) return;
  const NumRef x = flatIn(0), B = buff();
  const IdxRef off = offset();
  const IdxRef c = idx("c"), p = idx("position"), m1 = idx("m1");
  const IdxVal zero = idxConst(0, sint32T());
  if (F == 1 && !a.varSize && !a.delayPerChan) {
    if (a.directFeed) emitCopy(B, off[int64_t(0)], x, zero, idxConst(N, sint32T()));
    append(p = off[int64_t(0)] + N, VFD_SRC);
    beginWhile(p >= L * N, VFD_SRC);
    append(p = p - L * N, VFD_SRC);
    endWhile(VFD_SRC);
    append(off[int64_t(0)] = p, VFD_SRC);
    if (!a.directFeed) emitCopy(B, p, x, zero, idxConst(N, sint32T()));
    return;
  }
  append(p = off[int64_t(0)], VFD_SRC);
  beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
  if (F == 1) {
    append(B[c * L + p] = x[c], VFD_SRC);
  } else if (a.maxDelay < F) {
    emitCopy(B, c * L, x, c * F + (F - a.maxDelay), idxConst(a.maxDelay, sint32T()));
  } else {
    append(m1 = L - p, VFD_SRC);
    beginIf(m1 > F, VFD_SRC);
    append(m1 = int64_t(F), VFD_SRC);
    endIf(VFD_SRC);
    emitCopy(B, c * L + p, x, c * F, m1);
    emitCopy(B, c * L, x, c * F + m1, F - m1);
  }
  endCFor(VFD_SRC);
  if (a.maxDelay >= F) {
    append(p = p + F, VFD_SRC);
    beginWhile(p >= L, VFD_SRC);
    append(p = p - L, VFD_SRC);
    endWhile(VFD_SRC);
    append(off[int64_t(0)] = p, VFD_SRC);
  }
}

void VELCGVDelay::emitFrameWriteUpdate() {
  const int64_t N = a.numChans, F = a.frameLen, L = a.buffLen;
  if (N <= 0 || L <= 0) return;
  const NumRef x = flatIn(0), B = buff();
  const IdxRef off = offset();
  const IdxRef c = idx("c"), k = idx("k"), p = idx("position"), i = idx("slot");
  append(p = off[int64_t(0)] + F, VFD_SRC);
  beginWhile(p >= L, VFD_SRC);
  append(p = p - L, VFD_SRC);
  endWhile(VFD_SRC);
  append(off[int64_t(0)] = p, VFD_SRC);
  beginCFor(c = int64_t(0), c < N, ++c, VFD_SRC);
  append(i = p, VFD_SRC);
  beginCFor(k = int64_t(0), k < F, ++k, VFD_SRC);
  beginIf(i == L, VFD_SRC);
  append(i = int64_t(0), VFD_SRC);
  endIf(VFD_SRC);
  append(B[c * L + i] = x[c * F + k], VFD_SRC);
  append(++i, VFD_SRC);
  endCFor(VFD_SRC);
  endCFor(VFD_SRC);
}

void VELCGVDelay::generateOutputFcn() {
  emitOutputDims();
  if (varSizeWholeSample()) return generateVarSizeOutputFcn();
  if (mode == kWholeSample) return emitWholeSampleOutput();
  // Fixed-point data never reads the frame from the input (directRead is floating point only).
  if (directRead) return emitDirectOutput();
  emitInterpolatingOutput();
}

void VELCGVDelay::generateUpdateFcn() {
  if (varSizeWholeSample()) return generateVarSizeUpdateFcn();
  if (directRead) return emitDirectUpdate();
  if (mode == kWholeSample && !a.delayPerSample) return emitWholeSampleUpdate();
  if (!a.directFeed) emitFrameWriteUpdate();
}

void mdlVELCG(TesStruct *S, void *velBlock, bool systemObject) {
  static const int table[] = {2, 6, 3, 1, 5, 4, 0};
  const int popup = paramInt(S, param::kRoundingMode);
  const int rounding = popup >= 1 && popup <= 7 ? table[popup - 1] : 3;
  const int overflow = paramInt(S, param::kOverflowMode) - 1;
  // Generation needs the sizes start records: without a start they come from the record.
  // Variable-size signals have code in the block build's interpolating modes (the only ones it
  // admits them in) and in every mode of the system object.
  if (anyPortVariableSize(S) && !systemObject && interpolationMode(S) == kWholeSample)
    return raiseError(S, "varSizeCodeGenNotSupported");
  const VFDlyUserData *started = userDataOf(S);
  const VFDlyUserData record = started ? *started : describeRun(S);
  if (tqGetErrorStatus(S)) return;
  VELCGVDelay generator(S, velBlock, record, rounding, overflow, systemObject);
  generator.constructCode();
}

}  // namespace vardelay::codegen

namespace vardelay {
void mdlVELCG(TesStruct *S, void *velBlock) { codegen::mdlVELCG(S, velBlock, false); }
void mdlVELCGSystemObject(TesStruct *S, void *velBlock) { codegen::mdlVELCG(S, velBlock, true); }
}  // namespace vardelay
