// The upsample block's methods: parameters, ports, rates, work vectors, initial conditions and
// the output step, on the UpsampleBlockData record in the user data.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>
#include <dsp_varn.h>
#include <msgids/msg_id_build.h>
#include <qy.h>
#include <signalmgmt/messages.h>
#include <signalmgmt/params.h>
#include <signalmgmt/rates.h>

#include <cmath>
#include <cstring>

#include "upsample_kernels.h"
#include "upsample_params.h"

namespace upsample {

namespace {

using namespace DSPTesCommon;
using signalmgmt::hasError;
using signalmgmt::paramInt;
using signalmgmt::raiseError;
using signalmgmt::raiseSharedError;

constexpr uint32_t kTypeMask = 0x67ff;

bool runChecker(TesStruct *S, const dspParamCheckerID &c, int index, const char *fragmentKey) {
  resource_core::BaseMsgID name;
  msgids::buildMsgID(name, msgids::kCatalogBlockFragment, fragmentKey);
  return c.check(S, index, name, 0, 0) && !hasError(S);
}

bool isScalarWhole(const qyArray *a, double lo, double hi) {
  if (!a || qyGetNumberOfElements(a) != 1 || !qyIsNumeric(a) || qyIsComplex(a)) return false;
  const double v = qyGetScalar(a);
  return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi;
}

// Reports an unusable factor or offset (the checks isSingleRateMode answers quietly).
void checkFactorAndOffset(TesStruct *S) {
  if (tqGetTesMode(S) == 1 && (signalmgmt::paramEmpty(S, param::kFactor) || signalmgmt::paramEmpty(S, param::kMode)))
    return;
  dspParamCheckerID c;
  c.setDimensionsCheck(1);
  c.setComplexityCheck(1);
  c.setTypeCheck(6);
  c.setValueClassCheck(1);
  // Not less than 1; the integer check keeps it within a host int.
  c.setValueCheck(PARAM_VALUE_AT_LEAST, 1.0, PARAM_CHECK_ALL_ELEMENTS);
  if (!runChecker(S, c, param::kFactor, paramInt(S, param::kMode) != 0 ? "mapBlkUpsampleFactor" : "mapBlkRepetitionCount"))
    return;
  const int N = getUpsampleFactor(S);
  c.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 0.0, N - 1.0, PARAM_CHECK_ALL_ELEMENTS);
  runChecker(S, c, param::kOffset, "mapBlkSampleOffset");
}

UpsampleBlockData *dataOf(const TesStruct *S) { return static_cast<UpsampleBlockData *>(tqGetUserData(S)); }

void setPortSampleTimes(TesStruct *S, bool input, double t, double o) {
  if (input) {
    tqSetInputPortSampleTime(S, 0, t);
    tqSetInputPortOffsetTime(S, 0, o);
  } else {
    tqSetOutputPortSampleTime(S, 0, t);
    tqSetOutputPortOffsetTime(S, 0, o);
  }
}

// The multirate tests of a proposed port sample time; false after raising.
bool multirateSampleTimeUsable(TesStruct *S, double t, double o) {
  if (t == -1.0 && o == -1.0) {
    raiseError(S, "multiRateNotAllowedWTrigSampTimes");
    return false;
  }
  if (t == 0.0) {
    raiseSharedError(S, "sampleTimeNotDiscrete");
    return false;
  }
  if (o != 0.0) {
    raiseSharedError(S, "sampleTimeOffsetNotZero");
    return false;
  }
  return true;
}

// Dimensions [rows, cols] (oriented) or a width rows (1-D) for the other port, while unknown.
void setOtherPortDims(TesStruct *S, bool toOutput, bool oriented, int rows, int cols) {
  if (toOutput ? tqGetOutputPortWidth(S, 0) != -1 : tqGetInputPortWidth(S, 0) != -1) return;
  if (oriented) {
    if (toOutput) tqSetOutputPortMatrixDimensions(S, 0, rows, cols);
    else tqSetInputPortMatrixDimensions(S, 0, rows, cols);
    return;
  }
  if (toOutput) tqSetOutputPortVectorDimension(S, 0, rows);
  else tqSetInputPortVectorDimension(S, 0, rows);
}

}  // namespace

int getUpsampleFactor(const TesStruct *S) {
  if (signalmgmt::paramEmpty(S, param::kFactor)) return 0;
  return paramInt(S, param::kFactor);
}

bool factorAndOffsetValid(const TesStruct *S) {
  if (!isScalarWhole(tqGetYFcnParam(S, param::kFactor), 1, 2147483647.0)) return false;
  return isScalarWhole(tqGetYFcnParam(S, param::kOffset), 0, getUpsampleFactor(S) - 1.0);
}

bool isSingleRateMode(const TesStruct *S) {
  if (paramInt(S, param::kRateOption) == 1) return true;
  if (tqGetTesMode(S) == 1 && signalmgmt::paramEmpty(S, param::kFactor)) return true;
  return !factorAndOffsetValid(S) || getUpsampleFactor(S) == 1;
}

bool isColumnsAsChannels(const TesStruct *S) { return paramInt(S, param::kChannels) == 1; }
bool isFrameBasedSingleRate(const TesStruct *S) { return isSingleRateMode(S) && isColumnsAsChannels(S); }
bool isRepetition(const TesStruct *S) { return paramInt(S, param::kMode) == 0; }

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kRateOption, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kMode, 0, 1)) return;
  checkFactorAndOffset(S);
  if (hasError(S)) return;
  // Single-rate processing makes every output frame N times longer: with every element a channel
  // there is no frame to lengthen.
  if (paramInt(S, param::kRateOption) == 1 && !isColumnsAsChannels(S) && getUpsampleFactor(S) > 1)
    return raiseError(S, "upsampleSingleRateNeedsColumns");
  dspParamCheckerID ic;
  ic.setTypeCheck(6);
  runChecker(S, ic, param::kInitialCondition, "mapBlkInitialCondition");
}

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, param::kCount)) return;
  const bool single = isSingleRateMode(S);
  tqSetNumSampleTimes(S, single ? 1 : -1);
  // Frame-based only at a single rate with columns as channels; else sample-based.
  const int frame = isFrameBasedSingleRate(S) ? -1 : 0;
  if (!inherited_ports::setOneInputOneOutput(
          S, {.frameData = frame, .optimOpts = 0, .overWritable = false, .inheritSampleTime = true},
          {.frameData = frame, .inheritSampleTime = true}))
    return;
  if (!tqSetNumDWork(S, -1)) return;
  tqSetVELCG(S, true);
  dspEnableVEL33PlusCodeGen(S);
  tqSetOptions(S, paramInt(S, param::kRateOption) == 1 ? 0x2D280002u : 0x25280002u);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  if (isSingleRateMode(S)) {
    tqSetSampleTime(S, 0, -1.0);
    tqSetOffsetTime(S, 0, 1.0);
    return;
  }
  const double a = tqGetInputPortSampleTime(S, 0), b = tqGetOutputPortSampleTime(S, 0);
  if ((a == -1.0 || b == -1.0) && tqGetSampleTime(S, 0) != -1.0) return raiseSharedError(S, "sampleTimePropFailed");
  if (a == 0.0 || b == 0.0) raiseSharedError(S, "sampleTimeNotDiscrete");
}

void mdlSetInputPortSampleTime(TesStruct *S, int, double t, double o) {
  setPortSampleTimes(S, true, t, o);
  if (isSingleRateMode(S)) return setPortSampleTimes(S, false, t, o);
  if (!multirateSampleTimeUsable(S, t, o)) return;
  setPortSampleTimes(S, false, t / getUpsampleFactor(S), 0.0);
}

void mdlSetOutputPortSampleTime(TesStruct *S, int, double t, double o) {
  setPortSampleTimes(S, false, t, o);
  if (isSingleRateMode(S)) return setPortSampleTimes(S, true, t, o);
  if (!multirateSampleTimeUsable(S, t, o)) return;
  setPortSampleTimes(S, true, t * getUpsampleFactor(S), 0.0);
}

void mdlSetInputPortDataType(TesStruct *S, int, int id) {
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 0, nullptr, kTypeMask, 0)) return;
  if (tqGetInputPortDataType(S, 0) == -1) tqSetInputPortDataType(S, 0, id);
  const int out = tqGetOutputPortDataType(S, 0);
  if (out == -1) tqSetOutputPortDataType(S, 0, id);
  else if (out != id) raiseError(S, "outDTNotSameInDT");
}

void mdlSetOutputPortDataType(TesStruct *S, int, int id) {
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 1, nullptr, kTypeMask, 0)) return;
  if (tqGetOutputPortDataType(S, 0) == -1) tqSetOutputPortDataType(S, 0, id);
  const int in = tqGetInputPortDataType(S, 0);
  if (in == -1) tqSetInputPortDataType(S, 0, id);
  else if (in != id) raiseError(S, "outDTNotSameInDT");
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (!isInput1or2D(S, 0)) return raiseSharedError(S, "inputNot1D2D");
  // An unconnected output still takes its size from the input (the kernels write that much).
  if (!tqGetInputPortConnected(S, 0)) return;
  const int width = tqGetInputPortWidth(S, 0);
  int rows = tqGetInputPortDimensions(S, 0)[0];
  if (rows <= 0 || width < 0) return;
  const int cols = width / rows;
  if (isFrameBasedSingleRate(S)) {
    const long long r = static_cast<long long>(rows) * getUpsampleFactor(S);
    if (r * cols > 0x7fffffffLL) return;
    rows = static_cast<int>(r);
  }
  setOtherPortDims(S, true, isInputOriented(S, 0), rows, cols);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (!isOutput1or2D(S, 0)) return raiseSharedError(S, "outputNot1D2D");
  if (!tqGetInputPortConnected(S, 0) || !tqGetOutputPortConnected(S, 0)) return;
  const int width = tqGetOutputPortWidth(S, 0);
  int rows = tqGetOutputPortDimensions(S, 0)[0];
  if (rows <= 0 || width < 0) return;
  const int cols = width / rows;
  if (isFrameBasedSingleRate(S)) {
    const int N = getUpsampleFactor(S);
    rows = N > 0 ? rows / N : 0;
    if (rows < 1) return raiseError(S, "outWidthSmallerConvFact");
  }
  setOtherPortDims(S, false, isOutputOriented(S, 0), rows, cols);
}

void mdlSetWorkWidths(TesStruct *S) {
  const bool single = isSingleRateMode(S);
  // The kernels write N samples per input sample in frame-based single-rate processing and one
  // per input sample otherwise: ports of any other sizes would be overrun.
  const long long expected = static_cast<long long>(tqGetInputPortWidth(S, 0)) *
                             (isFrameBasedSingleRate(S) ? getUpsampleFactor(S) : 1);
  if (tqGetOutputPortWidth(S, 0) != expected) return raiseError(S, "inOutWidthsDiffer");
  const bool multitasking = !single && isModelMultiTasking(S);
  const int width = tqGetInputPortWidth(S, 0);
  const int type = tqGetInputPortDataType(S, 0);
  const int complexity = tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0;
  if (single) {
    if (!tqSetNumDWork(S, 0)) return;
  } else {
    if (!tqSetNumDWork(S, multitasking ? 5 : 3)) return;
    const char *names[] = {"Count", "InputIdx"};
    for (int i = 0; i < 2; ++i) {
      tqSetDWorkName(S, i, names[i]);
      tqSetDWorkWidth(S, i, 1);
      tqSetDWorkDataType(S, i, 6);
      tqSetDWorkComplexSignal(S, i, 0);
      tqSetDWorkUsageType(S, i, 0);
    }
    tqSetDWorkName(S, kBufferDWork, "Buffer");
    tqSetDWorkWidth(S, kBufferDWork, multitasking ? 2 * width : width);
    tqSetDWorkDataType(S, kBufferDWork, type);
    tqSetDWorkComplexSignal(S, kBufferDWork, complexity);
    tqSetDWorkUsageType(S, kBufferDWork, type >= 0 && type < 9 ? 1 : 0);
    if (multitasking) {
      const char *selectors[] = {"ReadBufIdx", "WriteBufIdx"};
      for (int i = 0; i < 2; ++i) {
        tqSetDWorkName(S, kReadBufIdxDWork + i, selectors[i]);
        tqSetDWorkWidth(S, kReadBufIdxDWork + i, 1);
        tqSetDWorkDataType(S, kReadBufIdxDWork + i, 8);
        tqSetDWorkComplexSignal(S, kReadBufIdxDWork + i, 0);
        tqSetDWorkUsageType(S, kReadBufIdxDWork + i, 1);
      }
    }
  }
  dspParam ic(S, param::kInitialCondition, "mapBlkInitialCondition");
  if (hasError(S)) return;
  const int n = ic.getNumberOfElements();
  if (n >= 2 && n != width) return raiseSharedError(S, "initCondWrongDims");
  if (ic.isComplex() && complexity == 0) return raiseSharedError(S, "initCondCmplxInputReal");
  if (!tqSetNumRunTimeParams(S, 1)) return raiseSharedError(S, "rtpAllocFailed");
  tqRegDlgParamAsRunTimeParamFull(S, param::kInitialCondition, 0, "IC", tqGetOutputPortDataType(S, 0),
                                  tqGetOutputPortComplexSignal(S, 0) == 1 ? 1 : 0);
  tqSupportsMultipleExecInstances(S, true);
}

void mdlStart(TesStruct *S) {
  auto *d = static_cast<UpsampleBlockData *>(tsCalloc(S, 1, sizeof(UpsampleBlockData)));
  if (!d) return raiseSharedError(S, "memoryAllocationFailed");
  tqSetUserData(S, d);
  const int N = getUpsampleFactor(S);
  const int D = paramInt(S, param::kOffset);
  const bool multirate = !isSingleRateMode(S);
  const bool multitasking = multirate && isModelMultiTasking(S);
  const int width = tqGetInputPortWidth(S, 0);
  const int rows = tqGetInputPortNumDimensions(S, 0) >= 1 ? tqGetInputPortDimensions(S, 0)[0] : width;
  d->dataTypeId = tqGetInputPortDataType(S, 0);
  const int size = tqGetDataTypeSize(S, d->dataTypeId);
  d->zero = tqGetDataTypeZero(S, d->dataTypeId);
  // A host without the size or zero of the type: stop rather than copy with them.
  if (size <= 0 || !d->zero) return raiseSharedError(S, "memoryAllocationFailed");
  d->isComplex = tqGetInputPortComplexSignal(S, 0) == 1;
  d->elementSize = d->isComplex ? 2 * size : size;
  d->numChans = rows > 0 ? width / rows : 0;
  if (!isColumnsAsChannels(S)) d->numChans *= rows;
  d->inFrameLength = rows;
  d->outFrameLength = d->numChans > 0 ? tqGetOutputPortWidth(S, 0) / d->numChans : 0;
  d->inputBytes = d->elementSize * width;
  d->factor = N;
  d->phase = multirate ? (D != 0 ? N - D : 0) : D;
  d->inputSignal = tqGetInputPortSignal(S, 0);
  d->outputSignal = tqGetOutputPortSignal(S, 0);
  d->isVarSize = isInputVariableSize(S, 0);
  d->isMultirate = multirate;
  d->block = S;
  if (multirate) {
    d->count = static_cast<int32_t *>(tqGetDWork(S, kCountDWork));
    d->inputIdx = static_cast<int32_t *>(tqGetDWork(S, kInputIdxDWork));
    d->buffer = tqGetDWork(S, kBufferDWork);
    if (multitasking) {
      d->readBufIdx = static_cast<bool *>(tqGetDWork(S, kReadBufIdxDWork));
      d->writeBufIdx = static_cast<bool *>(tqGetDWork(S, kWriteBufIdxDWork));
    }
    d->inputRateIndex = tqGetInputPortSampleTimeIndex(S, 0);
    d->outputRateIndex = tqGetOutputPortSampleTimeIndex(S, 0);
    *d->count = d->phase;
    *d->inputIdx = 0;
  }
  d->kernel = selectKernel(isRepetition(S), multirate, multitasking);
}

void mdlInitializeConditions(TesStruct *S) {
  UpsampleBlockData *d = dataOf(S);
  if (!d || !d->isMultirate || hasError(S)) return;
  const int width = tqGetInputPortWidth(S, 0);
  const int n = GetRTPNumElements(S, 0);
  const void *ic = GetRTPDataPtr(S, 0);
  // An empty initial condition leaves the first frame zero.
  if (n == 0 || !ic) std::memset(d->buffer, 0, static_cast<size_t>(d->inputBytes));
  else if (n == 1) VKDSP_CopyScalarICs(d->buffer, ic, width, d->elementSize);
  else VKDSP_CopyMatrixICs(d->buffer, ic, width, d->elementSize);
  if (d->readBufIdx) {
    *d->count = d->phase;
    *d->inputIdx = 0;
    *d->writeBufIdx = true;
    *d->readBufIdx = true;
  }
}

void mdlOutputs(TesStruct *S, int tid) {
  UpsampleBlockData *d = dataOf(S);
  if (!d || !d->kernel) return;
  if (tqGetInputPortBufferDstPort(S, 0) == 0) return;
  if (d->isVarSize && !d->isMultirate) {
    d->inFrameLength = tqGetCurrentInputPortDimensions(S, 0, 0);
    tqSetCurrentOutputPortDimensions(S, 0, 0, d->inFrameLength * d->factor);
    if (tqGetInputPortNumDimensions(S, 0) > 1) {
      d->numChans = tqGetCurrentInputPortDimensions(S, 0, 1);
      tqSetCurrentOutputPortDimensions(S, 0, 1, d->numChans);
    } else {
      d->numChans = 1;
    }
  }
  if (d->factor == 1) {
    const size_t bytes = d->isVarSize ? static_cast<size_t>(d->elementSize) * d->inFrameLength * d->numChans
                                      : static_cast<size_t>(d->inputBytes);
    std::memcpy(d->outputSignal, d->inputSignal, bytes);
    return;
  }
  UpsampleHits hits;
  if (d->isMultirate) {
    if (tid == -2) return;
    hits.input = signalmgmt::portRateHit(S, d->inputRateIndex, tid);
    hits.output = signalmgmt::portRateHit(S, d->outputRateIndex, tid);
    hits.special = d->readBufIdx && hits.output && tqIsSpecialSampleHit(S, d->outputRateIndex, d->inputRateIndex, tid);
  }
  d->kernel(*d, hits);
}

void mdlDisable(TesStruct *S) {
  if (!isSingleRateMode(S) && isModelMultiTasking(S)) raiseError(S, "noMultirateInEnabledSubsys");
}

void mdlTerminate(TesStruct *S) {
  tsFree(tqGetUserData(S));
  tqSetUserData(S, nullptr);
}

}  // namespace upsample
