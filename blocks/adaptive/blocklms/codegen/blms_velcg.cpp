// The block LMS filter's code generation (method code 135): the initialize function (edge-
// detection state, weights, buffer) and the output function (reset test, adapt flag, one call of
// the block LMS library function).
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <cg/errors.h>
#include <eventport/eph_generator.h>

#include <memory>

#include "../blms_params.h"
#include "blms_gen.h"

namespace blms {

namespace {

using namespace DSPTesCommon;
using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::Type;

const char *const F = "blk_blocklms";

class CGBLMS : public DSPCG::CoreCtx {
 public:
  CGBLMS(TesStruct *S, void *hostData) : CoreCtx(hostData, 3, 0), mTesStruct(S) {}

  void config() override {
    hasOutputFcn(true);
    hasInitializeFcn(true);
  }

  void generateInitializeFcn() override {
    TesStruct *S = mTesStruct;
    if (!(tqGetTesMode(S) == 1 && paramEmpty(S, param::kResetMode)) && hasResetPort(S) && resetMode(S) != 4)
      append(flat(getDWorkIdxRef(kEphStateDWork))[int64_t(0)] = int64_t(5), F, __LINE__);
    emitWeightsFromIC();
    IdxRef i = localIdxVar(sint32T(), "iRstCG", F, __LINE__);
    NumRef buf = flat(getDWorkNumRef(kInputBufferDWork));
    beginCFor(i = int64_t(0), i < idxConst(getFilterLength(S)) + idxConst(getBlockLength(S)), ++i, F, __LINE__);
    append(buf[i] = 0.0, F, __LINE__);
    endCFor(F, __LINE__);
  }

  void generateOutputFcn() override {
    TesStruct *S = mTesStruct;
    const int resetPort = resetPortIndex(S);
    mHasEdgeResetPort = hasEdgeResetPort(S);
    if (mHasEdgeResetPort)
      mEphGen = std::make_unique<eventport::EphGenerator>(*this, matrixBaseT(flat(getInputNumRef(resetPort))),
                                                          resetMode(S));
    if (hasResetPort(S)) {
      NumRef reset = flat(getInputNumRef(resetPort));
      beginIf(haveRstEvent(reset), F, __LINE__);
      emitWeightsFromIC();
      endIf(F, __LINE__);
    }
    if (hasAdaptPort(S)) {
      NumRef adapt = flat(getInputNumRef(adaptPortIndex(S)));
      NumRef zeroAdapt = localNumVar(matrixBaseT(adapt), "zeroAdapt", 0.0, F, __LINE__);
      IdxRef needAdapt = localIdxVar(boolT(), "needAdapt", 0.0, F, __LINE__);
      beginIf(adapt[int64_t(0)] > zeroAdapt, F, __LINE__);
      append(needAdapt = int64_t(1), F, __LINE__);
      endIf(F, __LINE__);
      emitBlockLmsCall(needAdapt);
    } else {
      // An adapt input left unconnected reads as a grounded port: no adaptation.
      IdxRef unused = localIdxVar(sint32T(), "UnusedVar", 0.0, F, __LINE__);
      emitBlockLmsCall(unused);
    }
  }

 private:
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef flat(const IdxRef &r) { return toStaticSingletonMatrix(r, 1); }

  void emitWeightsFromIC() {
    IdxRef i = localIdxVar(sint32T(), "wgtIndex", F, __LINE__);
    NumRef w = flat(getDWorkNumRef(kWeightsDWork));
    NumRef ic = flat(getParamNumRef(kInitialWeightsRtp));
    const bool vector = GetRTPNumElements(mTesStruct, kInitialWeightsRtp) > 1;
    beginCFor(i = int64_t(0), i < idxConst(getFilterLength(mTesStruct)), ++i, F, __LINE__);
    if (vector) append(w[i] = ic[i], F, __LINE__);
    else append(w[i] = ic[int64_t(0)], F, __LINE__);
    endCFor(F, __LINE__);
  }

  IdxVal haveRstEvent(const NumRef &reset) {
    if (!isResetPortPresent(mTesStruct)) {
      const std::string m = cg_assert_msgf_helper("In %s: Assertion failed: %s", "haveRstEvent", "isResetPortPresent(S)");
      client_assertion_failed(F, __LINE__, m.c_str());
    }
    if (mHasEdgeResetPort && mEphGen)
      return mEphGen->callOutlineIdxVal({reset[int64_t(0)], addressOf(flat(getDWorkIdxRef(kEphStateDWork))[int64_t(0)])});
    return reset[int64_t(0)] != 0.0;
  }

  void emitBlockLmsCall(const IdxRef &adaptFlag) {
    TesStruct *S = mTesStruct;
    NumRef x = flat(getInputNumRef(0)), d = flat(getInputNumRef(1));
    NumRef buf = flat(getDWorkNumRef(kInputBufferDWork)), w = flat(getDWorkNumRef(kWeightsDWork));
    NumRef y = flat(getOutputNumRef(0)), e = flat(getOutputNumRef(1));
    NumRef mu = flat(isStepSizeFromPort(S) ? getInputNumRef(2) : getParamNumRef(kStepSizeRtp));
    NumRef leak = flat(getParamNumRef(kLeakageRtp));
    const int L = getFilterLength(S), N = tqGetInputPortWidth(S, 0), B = getBlockLength(S);
    const bool weightsOut = paramOn(S, param::kWeightsOutput);
    const bool adapt = paramOn(S, param::kAdapt);
    codegen::BLMSGen gen(*this, matrixBaseT(x), matrixBaseT(d), matrixBaseT(mu), matrixBaseT(leak), matrixBaseT(w),
                         adapt, weightsOut, isInputComplex(S, 0), B > 1);
    std::vector<CG::GenericVal> args = {addressOf(x[int64_t(0)]), addressOf(d[int64_t(0)]), mu[int64_t(0)],
                                        addressOf(buf[int64_t(0)]), addressOf(w[int64_t(0)]), idxConst(L),
                                        leak[int64_t(0)], idxConst(N), idxConst(B), addressOf(y[int64_t(0)]),
                                        addressOf(e[int64_t(0)]), idxConst(B > 0 ? N / B : 0)};
    if (weightsOut) args.push_back(addressOf(flat(getOutputNumRef(2))[int64_t(0)]));
    if (adapt) args.push_back(adaptFlag);
    append(gen.callOutlineNumVal(args), F, __LINE__);
  }

  TesStruct *mTesStruct;
  std::unique_ptr<eventport::EphGenerator> mEphGen;
  bool mHasEdgeResetPort = false;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  CGBLMS generator(S, hostData);
  generator.constructCode();
}

}  // namespace blms
