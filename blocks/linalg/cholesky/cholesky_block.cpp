// The Cholesky factorization block (block build only): shape, parameter check, propagation, and
// its run-state record: the output buffer, the order and the kernel chosen once at start from a
// table indexed by 2 single + complex.
#include <DSPTesCommon.h>
#include <correlation_services/frame_data.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <linalg_services/linalg_services.h>

#include <cstdint>

#include "../common/factor_blocks.h"
#include "../common/linalg_build.h"
#include "../common/square_ports.h"
#include "../kernels/cholesky_kernel.h"

namespace cholesky {

void mdlVELCG(TesStruct *S, void *hostData);

using namespace DSPTesCommon;
using namespace linalg;

namespace {

constexpr uint32_t kOptions = 0x23080002;
constexpr int kNonPosDefAction = 0;

struct CholeskyRunState;
using Kernel = bool (*)(CholeskyRunState *);

struct CholeskyRunState {
  void *matrix;
  int order;
  Kernel kernel;
};

template <class T>
bool choleskyKernel(CholeskyRunState *r) {
  return choleskyFactor(static_cast<T *>(r->matrix), r->order);
}

constexpr Kernel kKernels[4] = {choleskyKernel<double>, choleskyKernel<Cplx<double>>, choleskyKernel<float>,
                                choleskyKernel<Cplx<float>>};

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, 1)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  tqSetYFcnParamNotTunable(S, kNonPosDefAction);

  if (!declareSquarePorts(S)) return;

  tqSetNumDWork(S, 0);
  tqSetNumSampleTimes(S, 1);
  tqSetVELCG(S, true);
  tqSetUserData(S, nullptr);
  tqSetOptions(S, kOptions);
}

void mdlCheckParameters(TesStruct *S) { checkNonPosDefSetting(S, kNonPosDefAction); }

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) { setSquareInputDims(S, port, info); }
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) { setSquareOutputDims(S, port, info); }
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) { propagateSquareComplexity(S, port, c, false); }
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) { propagateSquareComplexity(S, port, c, true); }
void mdlSetInputPortDataType(TesStruct *S, int, int t) { setFloatPortDataType(S, t, false); }
void mdlSetOutputPortDataType(TesStruct *S, int, int t) { setFloatPortDataType(S, t, true); }
void mdlSetWorkWidths(TesStruct *S) { linalg_services::declareMultiExecWorkWidths(S); }

void mdlStart(TesStruct *S) {
  if (!isInputScalar(S, 0) && !isInputSquareMatrix(S, 0)) return raiseSharedError(S, "inputNotSquareMatrix");
  auto *r = static_cast<CholeskyRunState *>(tsCalloc(S, 1, sizeof(CholeskyRunState)));
  if (!r) return raiseSharedError(S, "memoryAllocationFailed");
  r->matrix = tqGetOutputPortSignal(S, 0);
  r->order = tqGetInputPortDimensions(S, 0)[0];
  r->kernel = kKernels[2 * (isInputSingle(S, 0) ? 1 : 0) + (isInputComplex(S, 0) ? 1 : 0)];
  tqSetUserData(S, r);
}

void mdlOutputs(TesStruct *S, int) {
  auto *r = static_cast<CholeskyRunState *>(tqGetUserData(S));
  if (!r) return raiseSharedError(S, "memoryAllocationFailed");
  copyInputUnlessShared(S, 0, 0, r->order * r->order, floatElementSize(isInputSingle(S, 0), isInputComplex(S, 0)));
  if (r->kernel(r)) reportNotPositiveDefinite(S, paramInt(S, kNonPosDefAction));
}

void mdlTerminate(TesStruct *S) {
  tsFree(tqGetUserData(S));
  tqSetUserData(S, nullptr);
}

}  // namespace

}  // namespace cholesky

const entry::BlockDefinition &entry::thisBlock() {
  using namespace cholesky;
  static const BlockDefinition block{
      "blk_cholesky",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = correlation_services::mdlSetInputPortFrameData,
       .mdlVELCG = mdlVELCG,
      }};
  return block;
}
