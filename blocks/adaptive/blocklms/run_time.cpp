// Start (the record, its kernel and the reset handler), initial conditions, one output step
// (reset event, adapt input, kernel over the frame), parameter refresh and terminate.
#include <DSPTesCommon.h>

#include <cstring>
#include <memory>

#include "blms_params.h"
#include "kernels/blms_kernels.h"

namespace blms {

namespace {

using namespace DSPTesCommon;

struct BlmsRunTime {
  BlmsRunTimeData rec;
  std::unique_ptr<EventPort> resetEventPort;
};

BlmsRunTime *runTimeOf(TesStruct *S) { return static_cast<BlmsRunTime *>(tqGetUserData(S)); }

// Bytes of one input element; 0 (with the error set) when the host gives no size.
size_t elementBytes(TesStruct *S) {
  const int size = tqGetDataTypeSize(S, tqGetInputPortDataType(S, 0));
  if (size <= 0) {
    raiseSharedError(S, "rtpAllocFailed");
    return 0;
  }
  return static_cast<size_t>(size) * (isInputComplex(S, 0) ? 2 : 1);
}

// The weights from the initial weights: L values as given, or one value L times.
void loadInitialWeights(TesStruct *S) {
  const size_t bytes = elementBytes(S);
  const int L = getFilterLength(S);
  if (bytes == 0 || L <= 0) return;
  const auto *v = static_cast<const unsigned char *>(GetRTPDataPtr(S, kInitialWeightsRtp));
  auto *w = static_cast<unsigned char *>(tqGetDWork(S, kWeightsDWork));
  const int n = GetRTPNumElements(S, kInitialWeightsRtp);
  if (!v || n < 1) return raiseError(S, "initFilterWtsWrongSize");
  if (n >= L) std::memcpy(w, v, bytes * static_cast<size_t>(L));
  else
    for (int m = 0; m < L; ++m) std::memcpy(w + bytes * static_cast<size_t>(m), v, bytes);
}

}  // namespace

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  auto rt = std::make_unique<BlmsRunTime>();
  BlmsRunTimeData &r = rt->rec;
  r.resetPortPresent = resetMode(S) != 0;
  r.adaptPortPresent = paramOn(S, param::kAdapt);
  if (r.resetPortPresent) {
    const int port = resetPortIndex(S);
    auto *state = isEdgeResetMode(S) ? static_cast<uint32_t *>(tqGetDWork(S, kEphStateDWork)) : nullptr;
    rt->resetEventPort = std::make_unique<EventPort>(S, tqGetInputPortDataType(S, port), tqGetInputPortSignal(S, port),
                                                     1, resetMode(S), state);
  }
  r.inputSignal = tqGetInputPortSignal(S, 0);
  r.desiredSignal = tqGetInputPortSignal(S, 1);
  r.stepSize = isStepSizeFromPort(S) ? tqGetInputPortSignal(S, 2) : GetRTPDataPtr(S, kStepSizeRtp);
  r.leakage = GetRTPDataPtr(S, kLeakageRtp);
  r.inputBuffer = tqGetDWork(S, kInputBufferDWork);
  r.weights = tqGetDWork(S, kWeightsDWork);
  r.filterLength = getFilterLength(S);
  r.blockLength = getBlockLength(S);
  r.frameLength = tqGetInputPortWidth(S, 0);
  r.elementBytes = static_cast<int>(elementBytes(S));
  if (hasError(S)) return;
  r.outputSignal = tqGetOutputPortSignal(S, 0);
  r.errorSignal = tqGetOutputPortSignal(S, 1);
  const bool weights = paramOn(S, param::kWeightsOutput);
  r.weightsOutput = weights ? tqGetOutputPortSignal(S, 2) : nullptr;
  r.initialWeightsIsVector = GetRTPNumElements(S, kInitialWeightsRtp) > 1;
  if (r.adaptPortPresent) {
    const int port = adaptPortIndex(S);
    r.adaptSignal = tqGetInputPortSignal(S, port);
    r.adaptReader = adaptive::lmsAdaptReaderFor(tqGetInputPortDataType(S, port));
  }
  const int index = (isInputComplex(S, 0) ? 1 : 0) + 2 * (isInputSingle(S, 0) ? 1 : 0) + 4 * (weights ? 1 : 0) +
                    8 * (r.adaptPortPresent ? 1 : 0);
  r.kernel = blmsKernelTable[index];
  tqSetUserData(S, rt.release());
}

void mdlInitializeConditions(TesStruct *S) {
  if (isEdgeResetMode(S)) *static_cast<uint32_t *>(tqGetDWork(S, kEphStateDWork)) = TES_EPH_INITIAL_STATE;
  const size_t bytes = elementBytes(S);
  if (bytes == 0) return;
  std::memset(tqGetDWork(S, kInputBufferDWork), 0,
              bytes * static_cast<size_t>(getFilterLength(S) + getBlockLength(S)));
  loadInitialWeights(S);
}

void mdlOutputs(TesStruct *S, int) {
  BlmsRunTime *rt = runTimeOf(S);
  if (!rt) return;
  BlmsRunTimeData &r = rt->rec;
  if (r.resetPortPresent && rt->resetEventPort->eventPortHasEvent()) loadInitialWeights(S);
  if (r.adaptPortPresent && r.adaptReader) r.adaptFlag = r.adaptReader(&r.adaptSignal);
  if (hasError(S)) return;
  r.kernel(&r);
}

void mdlProcessParameters(TesStruct *S) {
  tqUpdateDlgParamAsRunTimeParam(S, kLeakageRtp);
  const bool fromDialog = !isStepSizeFromPort(S);
  if (fromDialog) tqUpdateDlgParamAsRunTimeParam(S, kStepSizeRtp);
  BlmsRunTime *rt = runTimeOf(S);
  if (!rt) return;
  if (fromDialog) rt->rec.stepSize = GetRTPDataPtr(S, kStepSizeRtp);
  rt->rec.leakage = GetRTPDataPtr(S, kLeakageRtp);
}

void mdlTerminate(TesStruct *S) {
  delete runTimeOf(S);
  tqSetUserData(S, nullptr);
}

}  // namespace blms
