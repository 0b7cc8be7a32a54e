#include "lms_velcg.h"

#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <cg/errors.h>
#include <eventport/eph_generator.h>

#include <memory>

#include "../lms_block.h"
#include "../lms_params.h"
#include "lms_gen.h"

namespace lms {

namespace {

using namespace DSPTesCommon;
using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;
using codegen::LMSGen;
using codegen::LmsGenTypes;

const char *const F = "blk_lmsfilter";

int hostRounding(int popup) {
  static const int table[] = {2, 6, 3, 1, 5, 4, 0};
  return popup >= 1 && popup <= 7 ? table[popup - 1] : 3;
}

class CGLMS : public DSPCG::CoreCtx {
 public:
  CGLMS(TesStruct *S, void *hostData, int rounding, int overflow, bool isVarSizeInput)
      : CoreCtx(hostData, rounding, overflow), S_(S), isVarSizeInput_(isVarSizeInput) {}

  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(true);
  }

  void generateInitializeFcn() override {
    append(flat(getDWorkIdxRef(kBufferIndexDWork))[int64_t(0)] = int64_t(0), F, __LINE__);
    if (hasEdgeResetPort(S_)) append(flat(getDWorkIdxRef(3))[int64_t(0)] = int64_t(5), F, __LINE__);
    genWeightsInit();
    IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
    NumRef buffer = flat(getDWorkNumRef(kInputBufferDWork));
    beginCFor(i = int64_t(0), i < idxConst(filterLength(S_)), ++i, F, __LINE__);
    append(buffer[i] = 0.0, F, __LINE__);
    endCFor(F, __LINE__);
  }

  void generateOutputFcn() override {
    const bool adaptPort = hasAdaptPort(S_);
    NumRef adapt = adaptPort ? flat(getInputNumRef(adaptPortIndex(S_))) : localNumVar(sint32T(), "UnusedVar1", F, __LINE__);
    const Type adaptBase = adaptPort ? elementType(adapt) : sint32T();
    NumRef zeroAdapt = localNumVar(adaptBase, "zeroAdapt", 0.0, F, __LINE__);
    IdxRef needAdapt = localIdxVar(boolT(), "needAdapt", 0.0, F, __LINE__);
    hasEdgeReset_ = hasEdgeResetPort(S_);
    if (hasEdgeReset_)
      ephGenerator_ = std::make_unique<eventport::EphGenerator>(
          *this, elementType(flat(getInputNumRef(resetPortIndex(S_)))), resetMode(S_));
    if (hasResetPort(S_)) {
      NumRef reset = flat(getInputNumRef(resetPortIndex(S_)));
      beginIf(haveRstEvent(reset), F, __LINE__);
      genWeightsInit();
      endIf(F, __LINE__);
    }
    if (adaptPort) {
      beginIf(adapt[int64_t(0)] > zeroAdapt, F, __LINE__);
      append(needAdapt = int64_t(1), F, __LINE__);
      endIf(F, __LINE__);
    }
    genLmsCall(needAdapt);
  }

 private:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef flat(const IdxRef &r) { return toStaticSingletonMatrix(r, 1); }
  static Type elementType(const CG::GenericVal &r) { return matrixBaseT(r); }
  Type typeOfId(int id, bool complex) { return Type::cast(getVelBlock()->getType(id, 1, complex ? 1 : 0)); }

  void genWeightsInit() {
    NumRef w = flat(getDWorkNumRef(kWeightsDWork));
    NumRef ic = flat(getParamNumRef(kInitialWeightsRtp));
    IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
    const bool vector = GetRTPNumElements(S_, kInitialWeightsRtp) > 1;
    beginCFor(i = int64_t(0), i < idxConst(filterLength(S_)), ++i, F, __LINE__);
    if (vector) append(w[i] = ic[i], F, __LINE__);
    else append(w[i] = ic[int64_t(0)], F, __LINE__);
    endCFor(F, __LINE__);
  }

  IdxVal haveRstEvent(const NumRef &reset) {
    if (!hasResetOption(S_)) {
      const std::string m = cg_assert_msgf_helper("In %s: Assertion failed: %s", "haveRstEvent", "isResetPortPresent(S)");
      client_assertion_failed(F, __LINE__, m.c_str());
    }
    if (hasEdgeReset_ && ephGenerator_) {
      IdxRef state = flat(getDWorkIdxRef(3));
      return ephGenerator_->callOutlineIdxVal({reset[int64_t(0)], addressOf(state[int64_t(0)])});
    }
    return reset[int64_t(0)] != 0.0;
  }

  // Resolved (word length, fraction length) of a product or accumulator setting as a type id.
  int settingTypeId(int modeIndex) {
    int wl = 0, fl = 0;
    resolveSetting(S_, modeIndex, &wl, &fl);
    return dspGetFixPtDataTypeIDFromAttribs(S_, 1, wl, fl, OVERRIDE_DTYPE_INTERNAL);
  }

  void genLmsCall(const IdxRef &adaptFlag) {
    const int alg = algorithm(S_);
    const bool weightsOut = hasWeightsOutput(S_);
    const bool fixpt = takesFixedPointTypes(S_);
    const bool cplx = isInputComplex(S_, 0);
    const bool scaledDouble = isDataTypeScaledDouble(S_, tqGetInputPortDataType(S_, 0));
    int ids[7];  // accUU, prodUU, accWU, prodWU, prodMuErr, quotient, prodQU
    static const int settings[7] = {param::kAccumulatorUU, param::kProductUU, param::kAccumulatorWU, param::kProductWU,
                                    param::kProductMuE,    param::kQuotient,  param::kProductQU};
    if (fixpt) {
      int fl[7];
      for (int k = 0; k < 7; ++k) {
        ids[k] = settingTypeId(settings[k]);
        fl[k] = dspGetDataTypeFracLength(S_, ids[k]);
      }
      int muType = -1, leakType = -1;
      getMuLeakageDataTypes(S_, &muType, &leakType);
      const int wType = getWeightsDataType(S_);
      const bool common = dspGetDataTypeFracLength(S_, muType) < 0 || dspGetDataTypeFracLength(S_, leakType) < 0 ||
                          dspGetDataTypeFracLength(S_, wType) < 0 || fl[3] < 0 || fl[2] < 0 || fl[6] < 0;
      bool bad = common;
      if (alg == 2) bad = bad || fl[1] < 0 || fl[0] < 0 || fl[4] < 0 || fl[5] < 0;
      if (alg == 1 || alg == 4) bad = bad || fl[4] < 0;
      if (bad) return raiseError(S_, "LMSFltFxpCGNegFL");
    } else {
      for (int &id : ids) id = tqGetInputPortDataType(S_, 0);
    }
    LmsGenTypes t;
    t.accUU = typeOfId(ids[0], false);
    t.prodUU = typeOfId(ids[1], false);
    t.accWU = typeOfId(ids[2], cplx);
    t.prodWU = typeOfId(ids[3], false);
    t.prodMuErr = typeOfId(ids[4], cplx);
    t.quotient = typeOfId(ids[5], cplx);
    t.prodQU = typeOfId(ids[6], cplx);

    NumRef x = flat(getInputNumRef(0));
    NumRef d = flat(getInputNumRef(1));
    NumRef mu = flat(isStepSizeFromPort(S_) ? getInputNumRef(2) : getParamNumRef(kStepSizeRtp));
    NumRef leak = flat(getParamNumRef(kLeakageRtp));
    NumRef w = flat(getDWorkNumRef(kWeightsDWork));
    NumRef xBuf = flat(getDWorkNumRef(kInputBufferDWork));
    NumRef startIdx = flat(getDWorkNumRef(kBufferIndexDWork));
    NumRef y = flat(getOutputNumRef(0));
    NumRef e = flat(getOutputNumRef(1));
    t.input = elementType(x);
    t.output = elementType(d);
    t.stepSize = elementType(mu);
    t.leakage = elementType(leak);
    t.weights = elementType(w);
    // The system object's weights history (weights output 2) needs an output of xLen x L
    // elements; anything smaller gets the weights after the frame.
    const bool history = kSystemObject && paramInt(S_, param::kWeightsOutput) == 2 && weightsOut &&
                         !isVarSizeInput_ &&
                         tqGetOutputPortWidth(S_, 2) >= tqGetInputPortWidth(S_, 0) * filterLength(S_);
    LMSGen gen(*this, t, alg, hasAdaptPort(S_), hasResetPort(S_), weightsOut, history, cplx, fixpt, scaledDouble);
    const IdxVal xLen = isVarSizeInput_ ? IdxVal(getInputDimSizeIdxRef(0, 0)) : idxConst(tqGetInputPortWidth(S_, 0));
    std::vector<CG::GenericVal> args = {addressOf(x[int64_t(0)]), addressOf(d[int64_t(0)]), mu[int64_t(0)],
                                        addressOf(startIdx[int64_t(0)]), addressOf(xBuf[int64_t(0)]),
                                        addressOf(w[int64_t(0)]), idxConst(filterLength(S_)), leak[int64_t(0)], xLen,
                                        addressOf(y[int64_t(0)]), addressOf(e[int64_t(0)])};
    if (weightsOut) args.push_back(addressOf(flat(getOutputNumRef(2))[int64_t(0)]));
    if (hasAdaptPort(S_)) args.push_back(adaptFlag);
    CG::GenericVal replacement = callCRLReplacement(gen.fcnName(), args);
    if (replacement.node()) append(replacement, F, __LINE__);
    else append(gen.callOutlineNumVal(args), F, __LINE__);
  }

  TesStruct *S_;
  bool isVarSizeInput_;
  std::unique_ptr<eventport::EphGenerator> ephGenerator_;
  bool hasEdgeReset_ = false;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  const bool varSize = tqGetInputPortDimensionsMode(S, 0) == 1;
  if (varSize) {
    if (!usesFloatingPointPath(S)) return raiseSharedError(S, "varDimLMSFixPtNotSupported");
    if (hasWeightsOutput(S)) return raiseSharedError(S, "varDimLMSCGWtsPortNotSupported");
    for (int port = 0; port < 2; ++port)
      if (tqGetInputPortNumDimensions(S, port) >= 2 && tqGetInputPortDimensions(S, port)[1] > 1)
        return raiseError(S, "dataInputsNotSclOrColVec");
    if (tqGetInputPortDimensions(S, 0)[0] != tqGetInputPortDimensions(S, 1)[0])
      return raiseError(S, "dataDesErrDimsDiffer");
    if (tqGetCurrentInputPortDimensions(S, 0, 0) != tqGetCurrentInputPortDimensions(S, 1, 0))
      return raiseError(S, "dataDesErrDimsDiffer");
  }
  CGLMS generator(S, hostData, hostRounding(paramInt(S, param::kRounding)), paramInt(S, param::kOverflow) - 1, varSize);
  generator.constructCode();
}

}  // namespace lms
