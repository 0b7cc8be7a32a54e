// Start (the run-time record, its kernel and the reset handler), initial conditions, one output
// step (reset event, adapt input, variable-size frame, kernel), parameter refresh and terminate.
#include "run_time.h"

#include <algorithm>
#include <cstring>

#include "lms_block.h"
#include "lms_params.h"

#ifndef LMS_SYSTEM_OBJECT
#include <entry/fixpt_settings.h>
#endif

namespace lms {

namespace {

using namespace DSPTesCommon;

// Bytes of one element of a work vector or port type; 0 (with the error set) when the host
// gives no size, so that nothing is copied with it.
size_t elementBytes(TesStruct *S, int type, bool isComplex) {
  const int size = tqGetDataTypeSize(S, type);
  if (size <= 0) {
    raiseSharedError(S, "rtpAllocFailed");
    return 0;
  }
  return static_cast<size_t>(size) * (isComplex ? 2 : 1);
}

// Loads the weights from the initial weights: L values as given, or one value L times.
void resetWeights(TesStruct *S) {
  const int L = filterLength(S);
  if (L <= 0) return;
  const size_t bytes = elementBytes(S, tqGetDWorkDataType(S, kWeightsDWork), tqGetDWorkComplexSignal(S, kWeightsDWork));
  if (bytes == 0) return;
  const auto *source = static_cast<const unsigned char *>(GetRTPDataPtr(S, kInitialWeightsRtp));
  auto *dest = static_cast<unsigned char *>(tqGetDWork(S, kWeightsDWork));
  const int n = GetRTPNumElements(S, kInitialWeightsRtp);
  if (!source || n < 1) return raiseError(S, "initFilterWtsWrongSize");
  if (n >= L) {
    std::memcpy(dest, source, bytes * static_cast<size_t>(L));
  } else {
    for (int k = 0; k < L; ++k) std::memcpy(dest + bytes * static_cast<size_t>(k), source, bytes);
  }
}

// Bytes of the L elements of a work vector (the input buffer, the weights).
size_t dworkBytes(TesStruct *S, int index) {
  const int size = tqGetDataTypeSize(S, tqGetDWorkDataType(S, index));
  return static_cast<size_t>(std::max(size, 0)) * (tqGetDWorkComplexSignal(S, index) == 1 ? 2 : 1) *
         static_cast<size_t>(std::max(filterLength(S), 0));
}

bool checkVarSizeInputDims(TesStruct *S) {
  auto columns = [&](int port) { return tqGetInputPortNumDimensions(S, port) >= 2 ? tqGetInputPortDimensions(S, port)[1] : 1; };
  for (int port = 0; port < 2; ++port)
    if (tqGetInputPortNumDimensions(S, port) >= 2 &&
        tqGetCurrentInputPortDimensions(S, port, 1) != tqGetInputPortDimensions(S, port)[1])
      return raiseError(S, "varSizeChannelsNotSupported"), false;
  for (int port = 0; port < 2; ++port)
    if (tqGetInputPortNumDimensions(S, port) >= 2 && columns(port) > 1)
      return raiseError(S, "dataInputsNotSclOrColVec"), false;
  if (columns(0) != columns(1) || tqGetCurrentInputPortDimensions(S, 0, 0) != tqGetCurrentInputPortDimensions(S, 1, 0))
    return raiseError(S, "dataDesErrDimsDiffer"), false;
  return true;
}

void fillCommonFields(TesStruct *S, LmsRunTime &rt) {
  LmsFltRunTimeData &r = rt.rec;
  r.resetPortPresent = hasResetPort(S);
  r.adaptPortPresent = hasAdaptPort(S);
  if (r.resetPortPresent) {
    const int port = resetPortIndex(S);
    auto *state = hasEdgeResetPort(S) ? static_cast<uint32_t *>(tqGetDWork(S, 3)) : nullptr;
    rt.resetEventPort = std::make_unique<EventPort>(S, tqGetInputPortDataType(S, port), tqGetInputPortSignal(S, port), 1,
                                                    resetMode(S), state);
    r.resetEventPort = rt.resetEventPort.get();
  }
  r.inputSignal = tqGetInputPortSignal(S, 0);
  r.desiredSignal = tqGetInputPortSignal(S, 1);
  r.stepSize = isStepSizeFromPort(S) ? tqGetInputPortSignal(S, 2) : GetRTPDataPtr(S, kStepSizeRtp);
  r.leakage = GetRTPDataPtr(S, kLeakageRtp);
  r.bufferStartIndex = static_cast<uint32_t *>(tqGetDWork(S, kBufferIndexDWork));
  r.inputBuffer = tqGetDWork(S, kInputBufferDWork);
  r.weights = tqGetDWork(S, kWeightsDWork);
  r.filterLength = filterLength(S);
  r.frameLength = tqGetInputPortWidth(S, 0);
  r.outputSignal = tqGetOutputPortSignal(S, 0);
  r.errorSignal = tqGetOutputPortSignal(S, 1);
  r.weightsOutput = hasWeightsOutput(S) ? tqGetOutputPortSignal(S, 2) : nullptr;
  r.initialWeights = GetRTPDataPtr(S, kInitialWeightsRtp);
  r.initialWeightsIsVector = GetRTPNumElements(S, kInitialWeightsRtp) > 1;
  r.adaptFlag = true;
  if (r.adaptPortPresent) {
    const int port = adaptPortIndex(S);
    r.adaptSignal = tqGetInputPortSignal(S, port);
    r.adaptReader = adaptive::lmsAdaptReaderFor(tqGetInputPortDataType(S, port));
  }
}

}  // namespace

bool usesFloatingPointPath(TesStruct *S) {
#ifdef LMS_SYSTEM_OBJECT
  return isInputFloat(S, 0);
#else
  return entry::useFloatingPointPath(S, 0);
#endif
}

void mdlStart(TesStruct *S) {
  tqSetUserData(S, nullptr);
  if (hasResetOption(S) && tqGetSampleTime(S, 0) == 0.0) return raiseSharedError(S, "sampleTimeNotDiscrete");
  if (takesFixedPointTypes(S)) {
    if (dspGetInputPortWordLength(S, 0) != dspGetInputPortWordLength(S, 1))
      return raiseError(S, "dataDesiredWdLensDiffer");
    if (tqGetInputPortDimensionsMode(S, 0) == 1) return raiseSharedError(S, "varDimLMSFixPtNotSupported");
  }
  auto rt = std::make_unique<LmsRunTime>();
  LmsFltRunTimeData &r = rt->rec;
  fillCommonFields(S, *rt);
  if (!usesFloatingPointPath(S)) {
    rt->fixedPoint = true;
    rt->cache = createLmsFixptCache(S, *rt);
    if (!rt->cache) return;
  }
  if (isInputFloat(S, 0)) {
    const bool isComplex = isInputComplex(S, 0);
    const bool isSingle = isInputSingle(S, 0);
    r.elementBytes = static_cast<int32_t>(elementBytes(S, tqGetInputPortDataType(S, 0), isComplex));
    if (hasError(S)) return;
    const bool isLong = isLongFilter(algorithm(S), r.filterLength, isComplex);
    r.scratchBuffer = usesScratchBuffer(S) ? tqGetDWork(S, hasEdgeResetPort(S) ? 4 : 3) : nullptr;
    // The system-object build's weights-output value 2 asks for the weights history, which the
    // object's own output handles; the kernel then leaves the port alone.
    r.suppressWeightsOutput = kSystemObject && paramInt(S, param::kWeightsOutput) == 2;
    r.kernel = lmsFltKernelTable[lmsFltKernelIndex(algorithm(S), isLong, r.adaptPortPresent, hasWeightsOutput(S),
                                                   isSingle, isComplex)];
    if (rt->fixedPoint)
      rt->savedState.resize(sizeof(uint32_t) + dworkBytes(S, kInputBufferDWork) + dworkBytes(S, kWeightsDWork));
  }
  tqSetUserData(S, rt.release());
}

void mdlInitializeConditions(TesStruct *S) {
  const size_t bytes = elementBytes(S, tqGetInputPortDataType(S, 0), isInputComplex(S, 0));
  if (bytes == 0) return;
  if (hasEdgeResetPort(S)) *static_cast<uint32_t *>(tqGetDWork(S, 3)) = TES_EPH_INITIAL_STATE;
  *static_cast<uint32_t *>(tqGetDWork(S, kBufferIndexDWork)) = 0;
  const int L = filterLength(S);
  if (L > 0) std::memset(tqGetDWork(S, kInputBufferDWork), 0, bytes * static_cast<size_t>(L));
  resetWeights(S);
}

void mdlOutputs(TesStruct *S, int) {
  LmsRunTime *rt = runTimeOf(S);
  if (!rt) return;
  LmsFltRunTimeData &r = rt->rec;
  if (r.resetPortPresent && r.resetEventPort->eventPortHasEvent()) resetWeights(S);
  if (r.adaptPortPresent && r.adaptReader) r.adaptFlag = r.adaptReader(&r.adaptSignal);
  if (tqGetInputPortDimensionsMode(S, 0) == 1) {
    if (!checkVarSizeInputDims(S)) return;
    r.frameLength = tqGetCurrentInputPortDimensions(S, 0, 0);
  }
  if (hasError(S)) return;
  if (!rt->fixedPoint) return r.kernel(&r);
  if (!r.kernel) return rt->cache->run(*rt);
  // A floating input under range logging: the cache logs the ranges of this frame, then the
  // buffer, weights and start index go back to where the frame found them and the floating
  // kernel computes the values (it writes every output the cache wrote).
  unsigned char *index = rt->savedState.data(), *buffer = index + sizeof(uint32_t);
  const size_t bufferBytes = dworkBytes(S, kInputBufferDWork), weightsBytes = dworkBytes(S, kWeightsDWork);
  unsigned char *weights = buffer + bufferBytes;
  std::memcpy(index, r.bufferStartIndex, sizeof(uint32_t));
  std::memcpy(buffer, r.inputBuffer, bufferBytes);
  std::memcpy(weights, r.weights, weightsBytes);
  rt->cache->run(*rt);
  std::memcpy(r.bufferStartIndex, index, sizeof(uint32_t));
  std::memcpy(r.inputBuffer, buffer, bufferBytes);
  std::memcpy(r.weights, weights, weightsBytes);
  r.kernel(&r);
}

void mdlProcessParameters(TesStruct *S) {
  tqUpdateDlgParamAsRunTimeParam(S, kLeakageRtp);
  const bool fromDialog = !isStepSizeFromPort(S);
  if (fromDialog) tqUpdateDlgParamAsRunTimeParam(S, kStepSizeRtp);
  LmsRunTime *rt = runTimeOf(S);
  if (!rt) return;
  // Both paths read µ and λ through these pointers at every frame.
  rt->rec.leakage = GetRTPDataPtr(S, kLeakageRtp);
  if (fromDialog) rt->rec.stepSize = GetRTPDataPtr(S, kStepSizeRtp);
}

void mdlTerminate(TesStruct *S) {
  delete runTimeOf(S);
  tqSetUserData(S, nullptr);
}

}  // namespace lms
