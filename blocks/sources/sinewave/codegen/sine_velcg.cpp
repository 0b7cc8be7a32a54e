// The sine wave generators' shared part: construction from the run-time record, the start and
// initialize functions of the discrete modes, the emitters' helpers, and mdlVELCG.
#include "sine_velcg.h"

#include <DSPTesCommon.h>
#include <cg/errors.h>

#include <memory>

#include "../block_methods.h"
#include "../sine_messages.h"
#include "../sine_params.h"
#include "../sine_user_data.h"

namespace sinewave {

namespace {
const char *const F = "dsp/blocks/blk_sinewave";
}  // namespace

VELCGSine2Base::VELCGSine2Base(TesStruct *S, void *block) : CoreCtx(block, 3, 0), blockRecord(S) {
  const SineUserData &rec = *userDataOf(S);
  phaseIsVector = rec.phaseIsVector != 0;
  ampIsVector = rec.ampIsVector != 0;
  freqIsVector = rec.freqIsVector != 0;
  outputIsComplex = DSPTesCommon::isOutputComplex(S, 0);
  outputBaseType = CG::TypeTools::scalarBase(getOutputType(0));
}

VELCGSine2Continuous::VELCGSine2Continuous(TesStruct *S, void *block)
    : VELCGSine2Base(S, block), numChannels(userDataOf(S)->width) {}

VELCGSine2Discrete::VELCGSine2Discrete(TesStruct *S, void *block)
    : VELCGSine2Base(S, block),
      numChannels(userDataOf(S)->numChannels),
      samplesPerFrame(userDataOf(S)->samplesPerFrame) {}

VELCGSine2TableLookup::VELCGSine2TableLookup(TesStruct *S, void *block)
    : VELCGSine2Discrete(S, block),
      numTables(userDataOf(S)->numTables),
      sharedTableAmp(numTables == 1 && ampIsVector) {}

NumVal VELCGSine2Base::getIntrinsicFcnCall(int intrinsic, Type T, const NumVal &argument) {
  if (!T.isSingle() && !T.isDouble()) client_assertion_failed(
        F, __LINE__, cg_assert_msgf_helper("In %s: Assertion failed: %s", "getIntrinsicFcnCall", "false").c_str());
  const bool widen = T.isSingle() && (intrinsic == 6 || intrinsic == 7);
  const Type callT = widen ? doubleT() : T;
  CG::Function *f = CG::IntrinsicFcn::lookup(context(), intrinsic, callT);
  NumVal r = callNumVal(f, {widen ? cast(argument, doubleT()) : argument});
  return widen ? cast(r, T) : r;
}

NumVal VELCGSine2Base::getCurrentTimeExpr(int task) {
  return NumVal(getTargetService("taskTime", task), static_cast<CG::Builder *>(this));
}

NumVal VELCGSine2Base::twoPi(Type T) {
  return T.isSingle() ? numConst(6.2831855f, T) : numConst(kTwoPi, doubleT());
}

NumVal VELCGSine2Base::complexAbs(const NumVal &z, Type T) {
  if (!containsComplexType(z.getValType()))
    client_assertion_failed(F, __LINE__,
                            cg_assert_msgf_helper("In %s: %s", "complexAbs",
                                                  "VELCGSine2Discrete::complexAbs() requires first argument to "
                                                  "contain complex type")
                                .c_str());
  return scaledHypot(z.re(), z.im(), T);
}

NumVal VELCGSine2Base::scaledHypot(const NumVal &re, const NumVal &im, Type T) {
  NumRef val = localNumVar(T, "val", 0.0, F, __LINE__);
  NumVal a = getIntrinsicFcnCall(18, T, re);
  NumVal b = getIntrinsicFcnCall(18, T, im);
  beginIf(a > b, F, __LINE__);
  {
    NumVal r = division(im, re, T);
    append(val = a * getIntrinsicFcnCall(16, T, numConst(1.0, T) + r * r), F, __LINE__);
  }
  beginElseIf(im != numConst(0.0, T), F, __LINE__);
  {
    NumVal r = division(re, im, T);
    append(val = b * getIntrinsicFcnCall(16, T, numConst(1.0, T) + r * r), F, __LINE__);
  }
  endIf(F, __LINE__);
  return val;
}

void VELCGSine2Base::advanceQuarterTableIdx(const IdxVal &spp, const IdxRef &idx, const IdxRef &state) {
  beginIf((state & int64_t(1)) != int64_t(0), F, __LINE__);
  append(idx = idx - int64_t(1), F, __LINE__);
  beginIf(idx == int64_t(0), F, __LINE__);
  append(state = state + int64_t(1), F, __LINE__);
  endIf(F, __LINE__);
  beginElse(F, __LINE__);
  append(idx = idx + int64_t(1), F, __LINE__);
  beginIf(idx == spp - int64_t(1), F, __LINE__);
  append(state = state + int64_t(1), F, __LINE__);
  endIf(F, __LINE__);
  endIf(F, __LINE__);
}

void VELCGSine2Discrete::generateStartFcn() {
  localNumVar(outputBaseType, "tStart", tqGetStartTime(blockRecord), F, __LINE__);
  generateStateSetup(true);
}

void VELCGSine2Discrete::generateInitializeFcn() {
  append(std::string("This code only executes when block is re-enabled in an\nenabled subsystem when the enabled "
                     "subsystem states on\nre-enabling are set to 'Reset'"),
         F, __LINE__);
  if (paramDouble(blockRecord, param::kReEnable) == 1.0) {
    append(std::string("Reset to time zero on re-enable"), F, __LINE__);
    generateStateSetup(true);
  } else {
    append(std::string("Catch up to present time on re-enable"), F, __LINE__);
    generateStateSetup(false);
  }
}

void mdlVELCG(TesStruct *S, void *cgHandle) {
  if (tqGetStartTime(S) != 0.0) return raiseError(S, "startTimesNotZeroCodeGen");
  if (!userDataOf(S)) return;
  std::unique_ptr<VELCGSine2Base> generator;
  if (isTrigMode(S))
    generator = std::make_unique<VELCGSine2Trig>(S, cgHandle);
  else if (isTableMode(S))
    generator = std::make_unique<VELCGSine2TableLookup>(S, cgHandle);
  else if (isDiffMode(S))
    generator = std::make_unique<VELCGSine2Diff>(S, cgHandle);
  else
    generator = std::make_unique<VELCGSine2Continuous>(S, cgHandle);
  generator->constructCode();
}

}  // namespace sinewave
