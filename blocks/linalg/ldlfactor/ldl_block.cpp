// The LDL' block: shape, parameter checks, propagation, work vectors, and the floating-point run
// time (one cache per element type factoring the output in place and setting "STATE").
#include "ldl_block.h"

#include <DSPTesCommon.h>

#include <cstdint>
#include <new>

#include "../common/factor_blocks.h"
#include "../common/linalg_build.h"
#include "../common/linalg_cache.h"
#include "../common/square_ports.h"
#include "../kernels/ldl_kernel.h"
#include "ldl_fixpt_cache.h"
#include "ldl_fixpt_rules.h"

namespace ldlfactor {

using namespace DSPTesCommon;
using namespace linalg;

namespace {

constexpr uint32_t kOptions = 0x23280002;
constexpr int kBoolean = 8;
enum DWork { kVmx = 0, kState = 1 };

template <class T>
class LDLFltCache final : public CacheBase {
 public:
  LDLFltCache(T *matrix, T *v, int order, uint8_t *status) : matrix_(matrix), v_(v), order_(order), status_(status) {}
  void run() override { *status_ = ldlFactor(matrix_, v_, order_) ? 1 : 0; }

 private:
  T *matrix_;
  T *v_;
  int order_;
  uint8_t *status_;
};

template <class T>
CacheBase *make(TesStruct *S) {
  return new (std::nothrow) LDLFltCache<T>(static_cast<T *>(tqGetOutputPortSignal(S, 0)),
                                           static_cast<T *>(tqGetDWork(S, kVmx)), tqGetInputPortDimensions(S, 0)[0],
                                           static_cast<uint8_t *>(tqGetDWork(S, kState)));
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);

  if (!declareSquarePorts(S)) return;
  tqRegisterOutputPortMinMaxPrmIndices(S, 0, param::kOutputMin, param::kOutputMax);

  tqSetNumDWork(S, -1);
  dspEnableVEL33PlusCodeGen(S);
  tqSetVELCG(S, true);
  tqSetNumSampleTimes(S, 1);
  tqSetUserData(S, nullptr);
  tqSetOptions(S, kOptions);
}

void mdlCheckParameters(TesStruct *S) {
  if (!checkNonPosDefSetting(S, param::kNonPosDefAction)) return;
  if (!checkFixptSetting(S, param::kIntermediateProductMode, "intermediate product") && hasError(S)) return;
  checkProductAccumulatorOutput(S, param::kProductMode, param::kAccumulatorMode, param::kOutputMode, param::kRounding,
                                param::kOverflow);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) { setSquareInputDims(S, port, info); }
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) { setSquareOutputDims(S, port, info); }
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) { propagateSquareComplexity(S, port, c, false); }
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) { propagateSquareComplexity(S, port, c, true); }
namespace {

constexpr unsigned kAcceptedTypes = 8791;

bool isFloatId(int id) { return id == 0 || id == 1; }

bool useLDLFloatingPointPath(TesStruct *S) { return useFloatingPointRunTime(S); }

}  // namespace

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 0, nullptr, kAcceptedTypes, 0)) return;
  if (isFloatId(t)) return void(checkAndSetAllPortsToDblOrSngl(S, t));
  if (!tqSetInputPortDataType(S, port, t)) return;
  int wl = 0, fl = 0;
  if (!getLDLOutputWordFracLength(S, &wl, &fl)) return;
  if (isOutputDynamicallyTyped(S, 0)) {
    if (wl == 0) return raiseSharedError(S, "outFixptTypeFailed");
    dspSetOutputPortFixpt(S, 0, wl, fl, dspGetDataTypeSignedStatus(S, t), 2, 0);
  } else if (dspGetOutputPortWordLength(S, 0) != wl || dspGetOutputPortFracLength(S, 0) != fl) {
    raiseSharedError(S, "outTypeSettingMismatch");
  }
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 1, nullptr, kAcceptedTypes, 0)) return;
  if (isFloatId(t)) return void(checkAndSetAllPortsToDblOrSngl(S, t));
  if (!tqSetOutputPortDataType(S, port, t)) return;
  const int outMode = paramInt(S, param::kOutputMode);
  const int prodMode = paramInt(S, param::kProductMode);
  const int accMode = paramInt(S, param::kAccumulatorMode);
  const bool inputFollows = outMode == 2 || (outMode == 3 && prodMode == 2) ||
                            (outMode == 4 && (accMode == 2 || (accMode == 3 && prodMode == 2)));
  if (inputFollows) {
    if (isInputDynamicallyTyped(S, 0)) tqSetInputPortDataType(S, 0, t);
  } else if (outMode == 0 && (dspGetOutputPortWordLength(S, 0) != paramInt(S, param::kOutputMode + 1) ||
                              dspGetOutputPortFracLength(S, 0) != paramInt(S, param::kOutputMode + 2))) {
    raiseSharedError(S, "backPropFixptMismatchSpec");
  }
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const bool inUnset = isInputDynamicallyTyped(S, 0);
  const bool outUnset = isOutputDynamicallyTyped(S, 0);
  if (inUnset && outUnset) {
    const int t = kSystemObject ? 0 : tsGetDefaultDataTypeFromBlockContext(S);
    tqSetInputPortDataType(S, 0, t);
    tqSetOutputPortDataType(S, 0, t);
  } else if (!outUnset && inUnset) {
    raiseSharedError(S, "fixptTypeBackPropError");
  }
}

void mdlSetWorkWidths(TesStruct *S) {
  if (!tqSetNumDWork(S, 2)) return;
  tqSetDWorkName(S, kVmx, "VMX");
  tqSetDWorkWidth(S, kVmx, tqGetOutputPortDimensions(S, 0)[0]);
  // A floating input keeps its intermediate values floating, on either cache.
  int vmxType = tqGetOutputPortDataType(S, 0);
  if (!isInputFloat(S, 0)) {
    int wl = 0, fl = 0;
    getLDLIntermediateProductWordFracLength(S, &wl, &fl);
    vmxType = dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 2);
    if (hasError(S)) return;
  }
  tqSetDWorkDataType(S, kVmx, vmxType);
  tqSetDWorkComplexSignal(S, kVmx, tqGetOutputPortComplexSignal(S, 0) == 1 ? 1 : 0);
  tqSetDWorkName(S, kState, "STATE");
  tqSetDWorkWidth(S, kState, 1);
  tqSetDWorkDataType(S, kState, kBoolean);
  tqSetDWorkComplexSignal(S, kState, 0);
  tqSupportsMultipleExecInstances(S, true);
}

void mdlStart(TesStruct *S) {
  if (!useLDLFloatingPointPath(S)) return createLDLFixptCache(S);
  startFloatCache(S, [S](auto element) { return make<decltype(element)>(S); });
}

void mdlOutputs(TesStruct *S, int) {
  CacheBase *cache = cacheOf(S);
  if (!cache) return;
  // The fixed-point cache reads the input itself.
  if (useLDLFloatingPointPath(S))
    copyInputUnlessShared(S, 0, 0, tqGetOutputPortWidth(S, 0), floatElementSize(isInputSingle(S, 0), isInputComplex(S, 0)));
  cache->run();
  if (*static_cast<const uint8_t *>(tqGetDWork(S, kState)) == 1)
    reportNotPositiveDefinite(S, paramInt(S, param::kNonPosDefAction));
}

void mdlTerminate(TesStruct *S) { deleteCache(S); }

}  // namespace ldlfactor
