// Work vectors and run-time parameters, with the variable-size declarations.
#include <DSPTesCommon.h>

#include "kernels/lms_fltpt_record.h"
#include "lms_block.h"
#include "lms_params.h"

namespace lms {

namespace {

using namespace DSPTesCommon;

void declareDWork(TesStruct *S, int index, const char *name, int width, int type, int complexity) {
  tqSetDWorkName(S, index, name);
  tqSetDWorkWidth(S, index, width);
  tqSetDWorkDataType(S, index, type);
  tqSetDWorkComplexSignal(S, index, complexity);
}

}  // namespace

bool usesScratchBuffer(TesStruct *S) {
  const int mode = tqGetTesMode(S);
  return usesFloatingPointPath(S) && (tqVELGenIsAccelerator(S) || (mode != 2 && mode != 3)) &&
         isLongFilter(algorithm(S), filterLength(S), isInputComplex(S, 0));
}

void mdlSetWorkWidths(TesStruct *S) {
  const int complexity = isInputComplex(S, 0) ? 1 : 0;
  const int inputType = tqGetInputPortDataType(S, 0);
  const int weightsType = getWeightsDataType(S);
  const bool edge = hasEdgeResetPort(S);
  checkInitialWeights(S);

  const bool scratch = usesScratchBuffer(S);
  if (!tqSetNumDWork(S, 3 + (edge ? 1 : 0) + (scratch ? 1 : 0))) return;
  const int L = filterLength(S);
  declareDWork(S, kBufferIndexDWork, "BUFF_IDX_DWORK", 1, tes::kTypeUint32, 0);
  declareDWork(S, kInputBufferDWork, "IN_BUFFER_DWORK", L, inputType, complexity);
  declareDWork(S, kWeightsDWork, "WGT_IC_DWORK", L, weightsType, complexity);
  if (scratch) declareDWork(S, edge ? 4 : 3, "IN_BUFFER_SCRATCH_DWORK", L, inputType, complexity);
  if (edge) declareDWork(S, 3, "EPHState", 1, tes::kTypeUint32, 0);

  const bool fromPort = isStepSizeFromPort(S);
  if (!tqSetNumRunTimeParams(S, fromPort ? 2 : 3)) return raiseSharedError(S, "rtpAllocFailed");
  int muType = -1, leakageType = -1;
  getMuLeakageDataTypes(S, &muType, &leakageType);
  if (!fromPort) tqRegDlgParamAsRunTimeParam(S, param::kStepSize, kStepSizeRtp, "MU_RTP", muType);
  tqRegDlgParamAsRunTimeParam(S, param::kLeakage, kLeakageRtp, "LEAKAGE_RTP", leakageType);
  tqRegDlgParamAsRunTimeParamFull(S, param::kInitialWeights, kInitialWeightsRtp, "WGT_IC_RTP", weightsType, complexity);
  if (hasError(S)) return;

  tqSupportsMultipleExecInstances(S, true);
  if (tqGetInputPortDimensionsMode(S, 0) == 1) {
    tqSetSignalSizesComputeType(S, 0);
    tqSetInputPortDimsSameAsOutputPortDims(S, 0, 0);
    tqSetInputPortDimsSameAsOutputPortDims(S, 1, 0);
    tqSetInputPortDimsSameAsOutputPortDims(S, 0, 1);
    tqSetInputPortDimsSameAsOutputPortDims(S, 1, 1);
  }
}

}  // namespace lms
