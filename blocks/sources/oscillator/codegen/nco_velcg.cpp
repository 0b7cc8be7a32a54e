// The oscillator's generated initialize and output functions: the per-sample algorithm of the
// run-time caches on the block's work vectors, run-time parameters and ports. Accumulator-typed
// statements wrap to W bits through the context's overflow mode (the floating override wraps by
// comparisons); table indices are formed in unsigned 32-bit arithmetic, which gives the exact
// indices also for a half period of 2^31.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <cg/errors.h>
#include <cg/intrinsics.h>

#include <cmath>
#include <memory>

#include "../nco_block_methods.h"
#include "../nco_messages.h"
#include "../nco_params.h"

namespace nco {

namespace {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

const char *const F = "dsp/blocks/blk_oscillator";
// The most sine-table values the generated code writes out (up to 21 table bits).
constexpr int64_t kMaxGeneratedTableValues = int64_t{1} << 20;

struct Options {
  TesStruct *block = nullptr;
  int32_t ditherBits = 0, channels = 1, samplesPerFrame = 1, outputMode = 1;
  int64_t halfPeriod = 0, quarterPeriod = 0;
  int32_t order = 0, W = 16, shift = 0;
  bool incFromPort = false, offsetFromPort = false, qerr = false, dither = false, sineAndCosine = false;
  bool quantize = false, floatOverride = false;
  int accTypeId = 0, lowBitsTypeId = 0;
};

class VELCGNCO : public DSPCG::CoreCtx {
 public:
  VELCGNCO(void *block, const Options &o) : CoreCtx(block, 3, 0), o_(o) {
    accT_ = getVelBlock()->getType(o.accTypeId, 1, 0);
    lowT_ = getVelBlock()->getType(o.lowBitsTypeId, 1, 0);
  }
  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(true);
  }
  void generateInitializeFcn() override;
  void generateOutputFcn() override;

 private:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef flat(const IdxRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxVal asIdx(const NumVal &v) { return IdxVal(v.node(), static_cast<CG::Builder *>(this)); }
  NumVal asNum(const IdxVal &v) { return NumVal(v.node(), static_cast<CG::Builder *>(this)); }
  NumVal accConst(double v) { return numConst(v, accT_); }
  // a + b formed in the accumulator type (wrapping to W bits): the exact sum of two 128-bit
  // values would not fit the IR's widest type.
  NumVal addAcc(const NumVal &a, const NumVal &b) { return NumVal(binary(CG::Op::Add, a.node(), b.node(), accT_), this); }
  int sineTableIndex() const { return (o_.incFromPort ? 0 : 1) + (o_.offsetFromPort ? 0 : 1); }
  void emitFloatWrap(const NumRef &x);
  void emitDither(const NumRef &accTmp);
  void emitTableLookup(const IdxVal &e, const IdxRef &a);
  NumVal getIntrinsicFcnCall(int intrinsic, Type t, const NumVal &operand) {
    if (!t.isSingle() && !t.isDouble())
      client_assertion_failed(F, __LINE__,
                              cg_assert_msgf_helper("In %s: Assertion failed: %s", "getIntrinsicFcnCall", "false").c_str());
    return callNumVal(CG::IntrinsicFcn::lookup(context(), intrinsic, t), {operand});
  }

  Options o_;
  Type accT_, lowT_;
};

void VELCGNCO::generateInitializeFcn() {
  NumRef accum = flat(getDWorkNumRef(0));
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  // One whole-vector assignment; a one-element offset serves every channel.
  beginCFor(i = int64_t(0), i < idxConst(o_.channels), ++i, F, __LINE__);
  if (o_.offsetFromPort) {
    append(accum[i] = accConst(0.0), F, __LINE__);
  } else {
    NumRef offset = flat(getParamNumRef(o_.incFromPort ? 0 : 1));
    const int n = DSPTesCommon::GetRTPNumElements(o_.block, o_.incFromPort ? 0 : 1);
    append(accum[i] = n == o_.channels ? NumVal(offset[i]) : NumVal(offset[int64_t(0)]), F, __LINE__);
  }
  endCFor(F, __LINE__);
  if (o_.dither) append(flat(getDWorkIdxRef(1))[int64_t(0)] = int64_t(1), F, __LINE__);
}

void VELCGNCO::emitFloatWrap(const NumRef &x) {
  NumRef h = localNumVar(accT_, "acc1Tmp", std::ldexp(1.0, o_.W - 1), F, __LINE__);
  // Beyond 64 H one exact remainder by 2H first, as the simulation takes it (a step of H could
  // leave a huge value unchanged); then two steps of H (the same as one of 2H while exact).
  const double bound = std::ldexp(1.0, o_.W + 5);
  beginIf(logicalOr(x >= accConst(bound), x < accConst(-bound)), F, __LINE__);
  append(x = callNumVal(CG::IntrinsicFcn::lookup(context(), CG::Intrinsic::Rem, accT_),
                        {x, accConst(std::ldexp(1.0, o_.W))}),
         F, __LINE__);
  endIf(F, __LINE__);
  beginWhile(x >= h, F, __LINE__);
  append(x = x - h, F, __LINE__);
  append(x = x - h, F, __LINE__);
  endWhile(F, __LINE__);
  beginWhile(x < -h, F, __LINE__);
  append(x = x + h, F, __LINE__);
  append(x = x + h, F, __LINE__);
  endWhile(F, __LINE__);
}

void VELCGNCO::emitDither(const NumRef &accTmp) {
  IdxRef ditherVal = localIdxVar(uint32T(), "ditherVal", 0, F, __LINE__);
  IdxRef ditherbit = localIdxVar(boolT(), "ditherbit", F, __LINE__);
  IdxRef ditherBitTmp = localIdxVar(uint32T(), "ditherBitTmp", F, __LINE__);
  IdxRef reg = flat(getDWorkIdxRef(1));
  IdxRef shiftRegTmp = localIdxVar(matrixBaseT(reg), "shiftRegTmp", F, __LINE__);
  IdxRef tmpReg = localIdxVar(uint32T(), "tmpReg", F, __LINE__);
  IdxRef tmpReg1 = localIdxVar(uint32T(), "tmpReg1", F, __LINE__);
  IdxRef tmpReg2 = localIdxVar(uint32T(), "tmpReg2", F, __LINE__);
  IdxRef lsb = localIdxVar(boolT(), "lsb", F, __LINE__);
  IdxRef result = localIdxVar(boolT(), "result", F, __LINE__);
  IdxRef n = localIdxVar(sint32T(), "n", F, __LINE__);
  IdxRef pattern = flat(getParamIdxRef(sineTableIndex() + 1));
  beginCFor(n = int64_t(o_.ditherBits - 1), n >= int64_t(0), n -= int64_t(1), F, __LINE__);
  append(ditherbit = (reg[int64_t(0)] & int64_t(1)) != int64_t(0), F, __LINE__);
  append(ditherBitTmp = cast(IdxVal(ditherbit), uint32T()), F, __LINE__);
  // Shift counts of 32 and more fold onto the low bits.
  append(ditherVal = ditherVal + (ditherBitTmp << (n & int64_t(31))), F, __LINE__);
  append(tmpReg = reg[int64_t(0)] & pattern[int64_t(0)], F, __LINE__);
  IdxRef k = localIdxVar(sint32T(), "i", F, __LINE__);
  append(result = idxConst(0, boolT()), F, __LINE__);
  beginCFor(k = int64_t(o_.order), k > int64_t(0), k -= int64_t(1), F, __LINE__);
  append(tmpReg1 = shiftRightLogic(tmpReg, int64_t(1)), F, __LINE__);
  append(tmpReg2 = tmpReg1 << int64_t(1), F, __LINE__);
  beginIf(tmpReg == tmpReg2, F, __LINE__);
  append(lsb = idxConst(0, boolT()), F, __LINE__);
  beginElse(F, __LINE__);
  append(lsb = idxConst(1, boolT()), F, __LINE__);
  endIf(F, __LINE__);
  append(result = result != lsb, F, __LINE__);
  append(tmpReg = tmpReg1, F, __LINE__);
  endCFor(F, __LINE__);
  append(reg[int64_t(0)] = shiftRightLogic(reg[int64_t(0)], int64_t(1)), F, __LINE__);
  append(shiftRegTmp = cast(IdxVal(result), matrixBaseT(reg)), F, __LINE__);
  append(reg[int64_t(0)] = reg[int64_t(0)] + (shiftRegTmp << int64_t((o_.order - 1) & 31)), F, __LINE__);
  endCFor(F, __LINE__);
  // The dither value is a signed 32-bit quantity; a floating accumulator takes it through single
  // precision, as the simulation does.
  const NumVal d = asNum(cast(IdxVal(ditherVal), sint32T()));
  append(accTmp = addAcc(accTmp, o_.floatOverride ? cast(cast(d, singleT()), accT_) : d), F, __LINE__);
}

void VELCGNCO::emitTableLookup(const IdxVal &e, const IdxRef &a) {
  const Type outT = CG::TypeTools::scalarBase(getOutputType(0));
  NumRef T = flat(getParamNumRef(sineTableIndex()));
  NumRef out0 = flat(getOutputNumRef(0));
  NumRef tmpRe = localNumVar(outT, "tmpRe", F, __LINE__);
  NumRef tmpIm = localNumVar(outT, "tmpIm", F, __LINE__);
  IdxRef sinPos = localIdxVar(boolT(), "sinPos", 1, F, __LINE__);
  IdxRef cosPos = localIdxVar(boolT(), "cosPos", 1, F, __LINE__);
  // Indices in unsigned 32-bit arithmetic: the same values as the simulation's, for N up to 2^31.
  IdxRef sinIdx = localIdxVar(uint32T(), "sinIdx", cast(IdxVal(a), uint32T()), F, __LINE__);
  IdxRef cosIdx = localIdxVar(uint32T(), "cosIdx", cast(IdxVal(a), uint32T()), F, __LINE__);
  const IdxVal N = idxConst(o_.halfPeriod, uint32T());
  const IdxVal Q = idxConst(o_.quarterPeriod, uint32T());
  const IdxVal Qs = idxConst(o_.quarterPeriod);
  const IdxVal zero = idxConst(0, uint32T());
  const int mode = o_.outputMode;
  if (mode != 2) {
    beginIf(a >= int64_t(0), F, __LINE__);
    beginIf(a > Qs, F, __LINE__);
    append(sinIdx = N - sinIdx, F, __LINE__);
    endIf(F, __LINE__);
    append(sinPos = idxConst(1, boolT()), F, __LINE__);
    beginElse(F, __LINE__);
    beginIf(a >= -Qs, F, __LINE__);
    append(sinIdx = zero - sinIdx, F, __LINE__);
    beginElse(F, __LINE__);
    append(sinIdx = sinIdx + N, F, __LINE__);
    endIf(F, __LINE__);
    append(sinPos = idxConst(0, boolT()), F, __LINE__);
    endIf(F, __LINE__);
  }
  if (mode != 1) {
    beginIf(a >= int64_t(0), F, __LINE__);
    beginIf(a > Qs, F, __LINE__);
    append(cosIdx = cosIdx - Q, F, __LINE__);
    append(cosPos = idxConst(0, boolT()), F, __LINE__);
    beginElse(F, __LINE__);
    append(cosIdx = Q - cosIdx, F, __LINE__);
    append(cosPos = idxConst(1, boolT()), F, __LINE__);
    endIf(F, __LINE__);
    beginElse(F, __LINE__);
    beginIf(a >= -Qs, F, __LINE__);
    append(cosIdx = cosIdx + Q, F, __LINE__);
    append(cosPos = idxConst(1, boolT()), F, __LINE__);
    beginElse(F, __LINE__);
    append(cosIdx = zero - cosIdx - Q, F, __LINE__);
    append(cosPos = idxConst(0, boolT()), F, __LINE__);
    endIf(F, __LINE__);
    endIf(F, __LINE__);
  }
  auto signedEntry = [&](const NumRef &target, const IdxRef &pos, const IdxRef &idx) {
    beginIf(pos != int64_t(0), F, __LINE__);
    append(target = T[idx], F, __LINE__);
    beginElse(F, __LINE__);
    append(target = -T[idx], F, __LINE__);
    endIf(F, __LINE__);
  };
  switch (mode) {
    case 1: signedEntry(out0[e], sinPos, sinIdx); break;
    case 2: signedEntry(out0[e], cosPos, cosIdx); break;
    case 3:
      signedEntry(tmpRe, cosPos, cosIdx);
      signedEntry(tmpIm, sinPos, sinIdx);
      append(out0[e] = complex(tmpRe, tmpIm), F, __LINE__);
      break;
    default: {
      signedEntry(out0[e], sinPos, sinIdx);
      NumRef out1 = flat(getOutputNumRef(1));
      signedEntry(out1[e], cosPos, cosIdx);
      break;
    }
  }
}

void VELCGNCO::generateOutputFcn() {
  NumRef accTmp = localNumVar(accT_, "accTmp", F, __LINE__);
  NumRef acc1Tmp = localNumVar(accT_, "acc1Tmp", F, __LINE__);
  NumRef lowBitsTmp = localNumVar(lowT_, "lowBitsTmp", F, __LINE__);
  NumRef quantArray = localNumVar(accT_, "quantArray", F, __LINE__);
  IdxRef quantArrayFloor = localIdxVar(sint32T(), "quantArrayFloor", F, __LINE__);
  // 2^L serves the floating accumulator only; an integer one of more than 64 bits could not
  // hold it as a constant of the IR.
  NumRef ncoShift = o_.floatOverride
                        ? localNumVar(accT_, "NcoShift", static_cast<double>(std::ldexp(1.0f, o_.shift)), F, __LINE__)
                        : localNumVar(accT_, "NcoShift", F, __LINE__);
  IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
  IdxRef j = localIdxVar(sint32T(), "j", F, __LINE__);
  NumRef accum = flat(getDWorkNumRef(0));
  NumRef increment = o_.incFromPort ? flat(getInputNumRef(0)) : flat(getParamNumRef(0));
  const int qerrPort = o_.sineAndCosine ? 2 : 1;
  if (o_.floatOverride && o_.quantize && o_.qerr) setDefaultProdType(accT_);

  beginCFor(i = int64_t(0), i < idxConst(o_.channels), ++i, F, __LINE__);
  IdxRef i1 = localIdxVar(sint32T(), "i1", i * int64_t(o_.samplesPerFrame), F, __LINE__);
  beginCFor(j = int64_t(0), j < idxConst(o_.samplesPerFrame), ++j, F, __LINE__);
  append(accTmp = accum[i], F, __LINE__);
  if (o_.offsetFromPort) {
    NumRef offset = flat(getInputNumRef(o_.incFromPort ? 1 : 0));
    append(accTmp = addAcc(accTmp, offset[i1 + j]), F, __LINE__);
  }
  if (o_.dither) emitDither(accTmp);
  if (o_.floatOverride) emitFloatWrap(accTmp);
  append(quantArray = accTmp, F, __LINE__);
  if (o_.quantize) {
    if (o_.floatOverride)
      append(quantArray = division(quantArray, ncoShift, accT_), F, __LINE__);
    else
      append(quantArray = asNum(shiftRightArith(asIdx(quantArray), idxConst(o_.shift))), F, __LINE__);
    if (o_.qerr) {
      NumRef qerr = flat(getOutputNumRef(qerrPort));
      if (o_.floatOverride) {
        NumRef quantArrayTmp = localNumVar(accT_, "quantArrayTmp", F, __LINE__);
        append(quantArrayTmp = getIntrinsicFcnCall(22, accT_, quantArray), F, __LINE__);
        append(lowBitsTmp = multiply(quantArrayTmp, ncoShift, Type()), F, __LINE__);
        append(accTmp = accTmp - lowBitsTmp, F, __LINE__);
        append(qerr[i1 + j] = accTmp, F, __LINE__);
      } else {
        append(lowBitsTmp = fxpReInterpretWithContainerChange(accTmp, lowT_), F, __LINE__);
        append(qerr[i1 + j] = lowBitsTmp, F, __LINE__);
      }
    }
  }
  if (o_.floatOverride)
    append(quantArrayFloor = cast(asIdx(getIntrinsicFcnCall(22, accT_, quantArray)), sint32T()), F, __LINE__);
  else
    append(quantArrayFloor = cast(asIdx(quantArray), sint32T()), F, __LINE__);
  emitTableLookup(i1 + j, quantArrayFloor);
  append(acc1Tmp = increment[i], F, __LINE__);
  append(accum[i] = addAcc(accum[i], acc1Tmp), F, __LINE__);
  if (o_.floatOverride) emitFloatWrap(accum[i]);
  endCFor(F, __LINE__);
  endCFor(F, __LINE__);
}

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  // The generated code holds the sine table as one initialized array; beyond this bound its
  // literal alone would reach tens of megabytes and beyond (2^30 + 1 values at 32 table bits), so
  // the model is refused before anything is written.
  if (DSPTesCommon::GetRTPNumElements(S, sineTableRtpIndex(S)) > kMaxGeneratedTableValues)
    return raiseError(S, "sineTableTooLargeForCodeGen");
  Options o;
  o.block = S;
  const int width = tqGetOutputPortWidth(S, 0);
  o.channels = tqGetDWorkWidth(S, 0);
  if (o.channels < 1) return;
  o.samplesPerFrame = width / o.channels;
  o.dither = isDitherOn(S);
  o.ditherBits = o.dither ? paramInt(S, param::kDitherBits) : 0;
  o.order = o.dither ? paramInt(S, param::kPnOrder) : 0;
  o.outputMode = outputMode(S);
  o.W = paramInt(S, param::kAccWordLength);
  o.quantize = isQuantizationEffective(S);
  const int Nq = o.quantize ? paramInt(S, param::kQuantBits) : o.W;
  o.halfPeriod = int64_t{1} << (Nq - 1);
  o.quarterPeriod = int64_t{1} << (Nq - 2);
  o.shift = isPhaseQuantized(S) ? o.W - paramInt(S, param::kQuantBits) : 0;
  o.incFromPort = isPhaseIncFromPort(S);
  o.offsetFromPort = isPhaseOffsetFromPort(S);
  o.qerr = hasQuantErrorOutput(S);
  o.sineAndCosine = isSineAndCosine(S);
  o.floatOverride = useFloatOverride(S);
  o.accTypeId = tqGetDWorkDataType(S, 0);
  if (isPhaseQuantized(S))
    o.lowBitsTypeId = o.floatOverride ? tqGetOutputPortDataType(S, 0)
                                      : DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, 0, o.shift, 0, 0);
  else
    o.lowBitsTypeId = tes::kTypeDouble;
  if (hasError(S)) return;
  auto generator = std::make_unique<VELCGNCO>(cgHandle, o);
  generator->constructCode();
}

}  // namespace nco
