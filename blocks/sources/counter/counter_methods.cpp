// The counter block: counts clock events (or free-running steps) up or down, wraps at its
// counter size or maximum, reloads on reset and signals hit values. The counting itself is done
// by the kernel that start picks (counter_kernels.cpp).
#include "counter_methods.h"

#include <DSPTesCommon.h>
#include <srccommon/source_messages.h>
#include <srccommon/source_params.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "counter_params.h"
#include "counter_state.h"

namespace counter {

namespace {

// Any finite whole number: a double count type holds counts beyond 32 bits.
constexpr double kLargestCount = std::numeric_limits<double>::max();

using namespace DSPTesCommon;
using srccommon::fragment;
using srccommon::hasError;
using srccommon::paramDouble;
using srccommon::paramInt;
using srccommon::raiseError;
using srccommon::raiseSharedError;

bool simModeHasDirection(const TesStruct *S) {
  const int mode = tqGetTesMode(S);
  return mode != 2 && mode != 3;
}

// The count output must hold every count of the fixed counter sizes and of a dialog maximum.
bool countTypeHoldsRange(TesStruct *S) {
  const int c = paramInt(S, param::kCountDataType, 1);  // 3..8: int8 .. uint32
  switch (counterSize(S)) {
    case 1:
      if (c == 3) return raiseError(S, "countSizeMaxwrongVal"), false;
      return true;
    case 2:
      if (c >= 3 && c <= 5) return raiseError(S, "countSizeMaxwrongVal"), false;
      return true;
    case 3:
      if (c >= 3 && c <= 7) return raiseError(S, "countSizeMaxwrongVal"), false;
      return true;
    case kSizeUserMax: {
      if (tqGetTesMode(S) == 1 && srccommon::paramEmpty(S, param::kMaximumCount)) return true;
      const double m = readMaximumCount(S);
      int lastRejected = 2;  // Count data type codes 3..lastRejected are refused
      if (m >= 4294967296.0)
        lastRejected = 8;
      else if (m >= 2147483648.0)
        lastRejected = 7;
      else if (m >= 65536.0)
        lastRejected = 6;
      else if (m >= 32768.0)
        lastRejected = 5;
      else if (m >= 256.0)
        lastRejected = 4;
      else if (m >= 128.0)
        lastRejected = 3;
      if (c >= 3 && c <= lastRejected) return raiseError(S, "maxCountWrongVal"), false;
      return true;
    }
    default: return true;
  }
}

// The host's proposal of a dimensions mode: the clock (input 0) takes it; the scalars are fixed.
void acceptClockDimensionsMode(TesStruct *S, int port, int mode) { tqSetInputPortDimensionsMode(S, port, port == 0 ? mode : 0); }

bool setInputPort(TesStruct *S, int port, bool clock) {
  if (clock) {
    DimsInfo d = tqGetDefaultDimsInfo();
    if (!tqSetInputPortDimensionInfo(S, port, &d)) return false;
  } else if (!tqSetInputPortMatrixDimensions(S, port, 1, 1)) {
    return false;
  }
  tqSetInputPortDirectFeedThrough(S, port, 1);
  tqSetInputPortComplexSignal(S, port, 0);
  tqSetInputPortFrameData(S, port, -1);
  tqSetInputPortRequiredContiguous(S, port, true);
  tqSetInputPortOverWritable(S, port, false);
  tqSetInputPortOptimOpts(S, port, clock || port == maxInputPortIndex(S) ? 1 : 0);
  tqSetInputPortDataType(S, port, -1);
  return true;
}

// Initial count and hit values against the counter's range; gives the maximum count (or -1).
void checkCountsInRange(TesStruct *S) {
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setComplexityCheck(1);
  checker.setIntegerValuedCheck(1);
  // Counts are held up to 32 bits, or in double for a larger maximum: the counter size sets the
  // bound (below), not the host int.
  checker.setIntegerRangeCheck(-kLargestCount, kLargestCount);
  checker.setValueCheck(PARAM_VALUE_AT_LEAST, 0.0);
  if (!checker.check(S, param::kInitialCount, fragment("mapBlkInitialCount"), 0, 0)) return;
  double maximum = 0.0;
  bool haveMaximum = false;
  if (!srccommon::paramEmpty(S, param::kInitialCount)) {
    const double c = paramDouble(S, param::kInitialCount);
    const int size = counterSize(S);
    if (size >= 1 && size <= 3) {
      maximum = countTypeLimit(size == 1 ? 3 : size == 2 ? 5 : 7);
      haveMaximum = true;
      if (!(c >= 0.0 && c <= maximum && c == std::floor(c))) return raiseError(S, "initCountRangeError");
    } else if (size == kSizeUserMax) {
      if (!checker.check(S, param::kMaximumCount, fragment("mapBlkMaximumCount"), 0, 0)) return;
      if (!srccommon::paramEmpty(S, param::kMaximumCount)) {
        maximum = readMaximumCount(S);
        haveMaximum = true;
        if (c > maximum) return raiseError(S, "initCtNotLessEquMaxCt");
      }
    }
  } else if (counterSize(S) == kSizeUserMax) {
    if (!checker.check(S, param::kMaximumCount, fragment("mapBlkMaximumCount"), 0, 0)) return;
  }

  if (!dspIsPopupParamValid(S, param::kOutput, 1, 3)) return;
  if (outputMode(S) == kOutputCount) return;
  dspParamCheckerID hitChecker(PRODUCT_PREFIX_DSP);
  hitChecker.setComplexityCheck(1);
  hitChecker.setIntegerValuedCheck(1);
  hitChecker.setIntegerRangeCheck(-kLargestCount, kLargestCount);
  hitChecker.setDimensionsCheck(PARAM_DIMS_VECTOR);
  if (!hitChecker.check(S, param::kHitValues, fragment("mapBlkHitValues"), 0, 0)) return;
  if (!haveMaximum || counterSize(S) == kSizeInputMax) return;
  const int n = srccommon::paramElementCount(S, param::kHitValues);
  for (int k = 0; k < n; ++k)
    if (srccommon::paramElement(S, param::kHitValues, k) > maximum) return srccommon::warn(S, "hitValueNotBeReached");
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetVELCG(S, true);
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int p : {2, 7, 5, 1, 9, 8, 10, 11}) tqSetYFcnParamTunable(S, p, 0);
  tqSetYFcnParamTunable(S, param::kInitialCount, 1);
  tqSetYFcnParamTunable(S, param::kHitValues, outputMode(S) == kOutputCount ? 0 : 1);
  const bool simTunable = tqGetTesMode(S) == 0 || tqGetTesMode(S) == 1;
  tqSetYFcnParamTunable(S, param::kDirection, simTunable ? 2 : 0);
  tqSetYFcnParamTunable(S, param::kMaximumCount, simTunable && counterSize(S) == kSizeUserMax ? 1 : 0);
  tqSetNumSampleTimes(S, 1);

  const bool clock = !isFreeRunning(S);
  const bool reset = isResetPortPresent(S);
  const bool maxInput = counterSize(S) == kSizeInputMax;
  if (!tqSetNumInputPorts(S, (clock ? 1 : 0) + (reset ? 1 : 0) + (maxInput ? 1 : 0))) return;
  if (clock && !setInputPort(S, 0, true)) return;
  if (reset && !setInputPort(S, resetPortIndex(S), false)) return;
  if (maxInput && !setInputPort(S, maxInputPortIndex(S), false)) return;
  // The clock may be variable size (the count runs over its current samples); the reset and
  // maximum inputs are scalars, and the outputs keep their size whatever the clock's.
  if (reset) tqSetInputPortDimensionsMode(S, resetPortIndex(S), 0);
  if (maxInput) tqSetInputPortDimensionsMode(S, maxInputPortIndex(S), 0);
  if (clock) tqRegMdlSetInputPortDimensionsModeFcn(S, acceptClockDimensionsMode);

  const int mode = outputMode(S);
  if (!tqSetNumOutputPorts(S, mode == 3 ? 2 : 1)) return;
  const int R = frameRows(S);
  if (mode != kOutputHit) {
    if (!countTypeHoldsRange(S)) return;
    if (!tqSetOutputPortMatrixDimensions(S, 0, R, 1)) return;
    tqSetOutputPortOptimOpts(S, 0, 1);
    tqSetOutputPortComplexSignal(S, 0, 0);
    tqSetOutputPortDataType(S, 0, countOutputDataType(S));
    tqSetOutputPortDimensionsMode(S, 0, 0);
  }
  if (mode != kOutputCount) {
    const int hit = hitPortIndex(S);
    if (!tqSetOutputPortMatrixDimensions(S, hit, R, 1)) return;
    tqSetOutputPortOptimOpts(S, hit, 1);
    tqSetOutputPortComplexSignal(S, hit, 0);
    tqSetOutputPortDataType(S, hit, hitOutputDataType(S));
    tqSetOutputPortDimensionsMode(S, hit, 0);
  }
  if (!tqSetNumDWork(S, -1)) return;
  tqSetUserData(S, nullptr);
  tqSetModelReferenceNormalModeSupport(S, 2);
  tqSetOptions(S, 0x21280022);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kDirection, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kCountEvent, 1, 5)) return;
  if (!dspIsPopupParamValid(S, param::kCounterSize, 1, 5)) return;
  if (isFreeRunning(S)) {
    dspParamCheckerID frame(PRODUCT_PREFIX_DSP);
    frame.setDimensionsCheck(PARAM_DIMS_SCALAR);
    // A whole number of samples: the output has that many rows.
    frame.setIntegerValuedCheck(1);
    frame.setValueCheck(PARAM_VALUE_GREATER, 0.0);
    if (!frame.check(S, param::kSamplesPerFrame, fragment("mapBlkSamplesPerOutputFrame"), 0, 0)) return;
    dspParamCheckerID period(PRODUCT_PREFIX_DSP);
    period.setDimensionsCheck(PARAM_DIMS_VECTOR);
    const bool reset = isResetPortPresent(S);
    period.setValueCheck(reset ? PARAM_VALUE_AT_LEAST : PARAM_VALUE_GREATER, reset ? -1.0 : 0.0);
    if (!period.check(S, param::kSampleTime, fragment("mapBlkSampleTime"), 0, 0)) return;
    if (reset && !srccommon::paramEmpty(S, param::kSampleTime)) {
      const double p = paramDouble(S, param::kSampleTime);
      if (p == 0.0) return raiseSharedError(S, "sampleTimeNotDiscrete");
      if (p < 0.0 && p != -1.0) return raiseError(S, "sampTimeNotPosOrInh");
    }
  }
  checkCountsInRange(S);
  if (hasError(S)) return;
  if (!dspIsCheckboxParamValid(S, param::kResetInput)) return;
  if (!dspIsPopupParamValid(S, param::kCountDataType, 1, 8)) return;
  dspIsPopupParamValid(S, param::kHitDataType, 1, 2);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  if (isFreeRunning(S)) {
    const double p = readSampleTime(S);
    const double s = std::trunc(readSamplesPerFrame(S));
    const double period = p * s;
    tqSetSampleTime(S, 0, period >= 0.0 ? period : -1.0);
    tqSetOffsetTime(S, 0, 0.0);
  } else {
    tqSetSampleTime(S, 0, -1.0);
    tqSetOffsetTime(S, 0, 1.0);
  }
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims) {
  if (!tqSetInputPortDimensionInfo(S, port, dims)) return;
  if (!isInput1or2D(S, port)) return raiseSharedError(S, "inputNot1D2D");
  if (isInputFullMatrix(S, port)) raiseSharedError(S, "inputFullMatrix");
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims) {
  tqSetOutputPortDimensionInfo(S, port, dims);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int type) {
  tqSetInputPortDataType(S, port, type);
  if (isResetPortConnected(S) && port == resetPortIndex(S) && type >= 9) return raiseError(S, "rstInputNotBuiltIn");
  if (!isFreeRunning(S) && port == 0 && type >= 9) return raiseError(S, "incDecInputNotBuiltIn");
  if (counterSize(S) != kSizeInputMax || port != maxInputPortIndex(S)) return;
  if (type >= 9) return raiseError(S, "maxInputNotBuiltIn");
  if (type != 3 && type != 5 && type != 7) return raiseError(S, "maxInputTypeUnsupport");
  if (outputMode(S) == kOutputHit) return;
  const int c = paramInt(S, param::kCountDataType, 1);
  const int lastRejected = type == 3 ? 3 : type == 5 ? 5 : 7;
  if (c >= 3 && c <= lastRejected) raiseError(S, "maxInputRangeError");
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const int n = tqGetNumInputPorts(S);
  const bool maxInput = counterSize(S) == kSizeInputMax;
  for (int port = 0; port < n; ++port) {
    if (tqGetInputPortDataType(S, port) != -1) continue;
    const int type = maxInput && port == maxInputPortIndex(S) ? 7 : tsGetDefaultDataTypeFromBlockContext(S);
    mdlSetInputPortDataType(S, port, type);
    if (hasError(S)) return;
  }
}

void mdlSetWorkWidths(TesStruct *S) {
  const bool edge = isEdgeMode(S);
  const bool resetState = edge && isResetPortConnected(S);
  if (!tqSetNumDWork(S, edge ? (resetState ? 3 : 2) : 1)) return;
  const int countType = countDataTypeId(S);
  const char *names[] = {"Count", "ClkEphState", "RstEphState"};
  for (int k = 0; k < tqGetNumDWork(S); ++k) {
    tqSetDWorkName(S, k, names[k]);
    tqSetDWorkWidth(S, k, 1);
    tqSetDWorkDataType(S, k, k == 0 ? countType : 7);
    tqSetDWorkComplexSignal(S, k, 0);
  }
  if (!stateOf(S)) {
    auto *st = static_cast<CounterState *>(tsCalloc(S, 1, sizeof(CounterState)));
    if (!st) return;
    tqSetUserData(S, st);
  }

  const bool direction = simModeHasDirection(S);
  const bool hits = outputMode(S) != kOutputCount;
  const bool userMax = counterSize(S) == kSizeUserMax;
  if (!direction) tqSetYFcnParamNotTunable(S, param::kDirection);
  if (!tqSetNumRunTimeParams(S, 1 + (direction ? 1 : 0) + (hits ? 1 : 0) + (userMax ? 1 : 0)))
    return raiseSharedError(S, "rtpAllocFailed");
  int next = 0;
  tqRegDlgParamAsRunTimeParam(S, param::kInitialCount, next++, "InitialCount", countType);
  if (direction) tqRegDlgParamAsRunTimeParam(S, param::kDirection, next++, "Direction", 3);
  CounterState *st = stateOf(S);
  if (hits) {
    st->hitValueRtpIndex = static_cast<uint32_t>(next);
    tqRegDlgParamAsRunTimeParam(S, param::kHitValues, next++, "HitValue", countType);
  }
  if (userMax) {
    st->maxCountRtpIndex = static_cast<uint32_t>(next);
    tqRegDlgParamAsRunTimeParam(S, param::kMaximumCount, next++, "MaximumCount", countType);
  }
  tqSupportsMultipleExecInstances(S, true);
}

void mdlStart(TesStruct *S) {
  CounterState *st = stateOf(S);
  if (!st) return;
  st->countEvent = static_cast<uint32_t>(countEvent(S));
  const bool edge = isEdgeMode(S);
  if (!isFreeRunning(S)) {
    uint32_t *state = edge ? static_cast<uint32_t *>(tqGetDWork(S, 1)) : nullptr;
    st->clockPort = new EventPort(S, tqGetInputPortDataType(S, 0), tqGetInputPortSignal(S, 0), 1,
                                  static_cast<int>(st->countEvent), state);
  }
  st->resetActive = isResetPortConnected(S);
  if (st->resetActive) {
    const int port = resetPortIndex(S);
    const int mode = isFreeRunning(S) ? EVENT_PORT_MODE_NONZERO : static_cast<int>(st->countEvent);
    uint32_t *state = edge ? static_cast<uint32_t *>(tqGetDWork(S, 2)) : nullptr;
    st->resetPort = new EventPort(S, tqGetInputPortDataType(S, port), tqGetInputPortSignal(S, port), 1, mode, state);
  }
  st->counterSize = static_cast<uint32_t>(counterSize(S));
  st->outputMode = static_cast<uint32_t>(outputMode(S));
  st->frameLength = static_cast<uint32_t>(frameRows(S));
  st->numHitValues = static_cast<uint32_t>(countHitValues(S));
  const bool hitIsBoolean =
      st->outputMode == kOutputCount || tqGetOutputPortDataType(S, hitPortIndex(S)) == 8;
  const int countOutput = st->outputMode == kOutputHit ? 0 : tqGetOutputPortDataType(S, 0);
  st->kernel = pickKernel(tqGetDWorkDataType(S, 0), countOutput, hitIsBoolean);
  // Without the Direction run-time parameter the dialog value stands.
  if (!simModeHasDirection(S)) st->direction = static_cast<uint32_t>(paramInt(S, param::kDirection, 1));
  mdlProcessParameters(S);
}

void mdlInitializeConditions(TesStruct *S) {
  const int countType = tqGetDWorkDataType(S, 0);
  const int bytes = tqGetDataTypeSize(S, countType);
  const void *initial = GetRTPDataPtr(S, 0);
  if (initial && bytes > 0) std::memcpy(tqGetDWork(S, 0), initial, static_cast<size_t>(bytes));
  if (!isEdgeMode(S)) return;
  *static_cast<uint32_t *>(tqGetDWork(S, 1)) = TES_EPH_INITIAL_STATE;
  if (isResetPortConnected(S)) *static_cast<uint32_t *>(tqGetDWork(S, 2)) = TES_EPH_INITIAL_STATE;
}

void mdlProcessParameters(TesStruct *S) {
  CounterState *st = stateOf(S);
  if (!st) return;
  tqUpdateDlgParamAsRunTimeParam(S, 0);
  if (outputMode(S) != kOutputCount) {
    tqUpdateDlgParamAsRunTimeParam(S, static_cast<int>(st->hitValueRtpIndex));
    st->numHitValues = static_cast<uint32_t>(countHitValues(S));
  }
  if (simModeHasDirection(S)) {
    tqUpdateDlgParamAsRunTimeParam(S, 1);
    st->direction = *static_cast<const uint8_t *>(GetRTPDataPtr(S, 1));
  }
  if (counterSize(S) == kSizeUserMax && (simModeHasDirection(S) || isYfunInTesCG(S))) {
    const int type = tqGetDWorkDataType(S, 0);
    const double limit = countTypeLimit(type);
    if (limit >= 0.0 && readMaximumCount(S) > limit)
      return srccommon::raiseErrorWithText(S, "maxCountwrongValUint", type == 3 ? "uint8" : type == 5 ? "uint16" : "uint32");
    tqUpdateDlgParamAsRunTimeParam(S, static_cast<int>(st->maxCountRtpIndex));
  }
}

void mdlOutputs(TesStruct *S, int) {
  CounterState *st = stateOf(S);
  if (st && st->kernel) st->kernel(S);
}

void mdlTerminate(TesStruct *S) {
  CounterState *st = stateOf(S);
  if (!st) return;
  delete st->clockPort;
  delete st->resetPort;
  tsFree(st);
  tqSetUserData(S, nullptr);
}

}  // namespace counter
