// The peak finder block: per channel of its input frame, the number of local maxima, minima or
// both, with their indices, values and kinds on request.
#include "peakfinder_methods.h"

#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>

#include "peakfinder_params.h"

namespace peakfinder {

namespace {

using namespace DSPTesCommon;

void setDynamicOutput(TesStruct *S, int port) {
  DimsInfo d = tqGetDefaultDimsInfo();
  tqSetOutputPortDimensionInfo(S, port, &d);
  tqSetOutputPortComplexSignal(S, port, 0);
}

// A port of maxPeaks rows by the channels; refused when the two make more elements than a port
// holds (the kernel writes maxPeaks slots a channel, so the port must have them all).
bool setPeakDims(TesStruct *S, int port, int maxPeaks, int channels) {
  const bool set = channels == 1 ? tqSetOutputPortVectorDimension(S, port, maxPeaks) != 0
                                 : tqSetOutputPortMatrixDimensions(S, port, maxPeaks, channels) != 0;
  if (!set) raiseError(S, "peakOutputsTooLarge");
  return set;
}

int outputRows(TesStruct *S, int port) {
  int rows = 0, chans = 0;
  getOutportSamplesAndChannels(S, port, &rows, &chans);
  return rows;
}

int outputColumns(TesStruct *S, int port) {
  int rows = 0, chans = 0;
  getOutportSamplesAndChannels(S, port, &rows, &chans);
  return chans;
}

resource_core::BaseMsgID fragment(std::string_view key) {
  resource_core::BaseMsgID id;
  msgids::buildMsgID(id, msgids::kCatalogSystemFragment, key);
  return id;
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamTunable(S, i, 0);
  if (!tqSetNumInputPorts(S, 1)) return;
  DimsInfo in = tqGetDefaultDimsInfo();
  if (!tqSetInputPortDimensionInfo(S, 0, &in)) return;
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortDataType(S, 0, -1);
  tqSetInputPortComplexSignal(S, 0, 0);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortOptimOpts(S, 0, 1);
  tqSetInputPortOverWritable(S, 0, false);
  tqSetInputPortRequiredContiguous(S, 0, true);
  // Every channel needs at least three samples, checked on the compiled frame: fixed-size
  // signals only.
  tqSetInputPortDimensionsMode(S, 0, 0);

  const PeakOutputPorts ports = getPeakOutputPorts(S);
  if (!tqSetNumOutputPorts(S, ports.numOutputs)) return;
  setDynamicOutput(S, 0);
  tqSetOutputPortOptimOpts(S, 0, 1);
  dspSetAutonomousOutputPortDT(S, 0, 7, 0);
  if (ports.indexPort) {
    setDynamicOutput(S, ports.indexPort);
    tqSetOutputPortFrameData(S, ports.indexPort, 0);
    tqSetOutputPortOptimOpts(S, ports.indexPort, 0);
    dspSetAutonomousOutputPortDT(S, ports.indexPort, 7, 0);
  }
  if (ports.valuePort) {
    setDynamicOutput(S, ports.valuePort);
    tqSetOutputPortFrameData(S, ports.valuePort, 0);
    tqSetOutputPortDataType(S, ports.valuePort, -1);
    tqSetOutputPortOptimOpts(S, ports.valuePort, 0);
  }
  if (ports.peakTypePort) {
    setDynamicOutput(S, ports.peakTypePort);
    tqSetOutputPortFrameData(S, ports.peakTypePort, 0);
    tqSetOutputPortDataType(S, ports.peakTypePort, 8);
    tqSetOutputPortOptimOpts(S, ports.peakTypePort, 0);
  }
  if (!tqSetNumDWork(S, 0)) return;
  tqSetNumSampleTimes(S, 1);
  tqSetUserData(S, nullptr);
  dspEnableVEL33PlusCodeGen(S);
  tqSetVELCG(S, true);
  tqSetOptions(S, 0x25280002);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kPeakType, 1, 3)) return;
  for (int p : {param::kIndexOut, param::kValueOut, param::kThresholdOn})
    if (!dspIsCheckboxParamValid(S, p)) return;
  if (!dspIsPopupParamValid(S, param::kIndexBase, 0, 1)) return;
  dspParamCheckerID peaks = dspGetIntegerValuedScalarChecker(PRODUCT_PREFIX_DSP);
  peaks.setValueCheck(PARAM_VALUE_AT_LEAST, 1.0, PARAM_CHECK_FIRST_ELEMENT);
  if (!peaks.check(S, param::kMaxPeaks, fragment("mapBlkMaximumNumberOfPeaksToFind"), 0, 0)) return;
  const qyArray *on = tqGetYFcnParam(S, param::kThresholdOn);
  if (on && qyGetScalar(on) == 1.0) {
    dspParamCheckerID threshold(PRODUCT_PREFIX_DSP);
    threshold.setDimensionsCheck(PARAM_DIMS_VECTOR);
    threshold.setComplexityCheck(1);
    threshold.setTypeCheck(PARAM_TYPE_DOUBLE);
    threshold.setValueCheck(PARAM_VALUE_AT_LEAST, 0.0, PARAM_CHECK_ALL_ELEMENTS);
    if (!threshold.check(S, param::kThreshold, fragment("mapBlkPeakThreshold"), 0, 0)) return;
  }
  if (hasError(S)) return;
  if (dspIsPopupParamValid(S, param::kRounding, 1, 7)) dspIsPopupParamValid(S, param::kOverflow, 1, 2);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims) {
  if (!tqSetInputPortDimensionInfo(S, port, dims)) return;
  if (!isInput1or2D(S, 0)) return raiseSharedError(S, "inputNot1D2D");
  int samples = 0, channels = 0;
  getInportSamplesAndChannels(S, 0, &samples, &channels);
  if (samples < 3) return raiseError(S, "tooFewSampsChan");
  if (isOutputDynamicallySized(S, 0)) {
    if (channels == 1)
      tqSetOutputPortVectorDimension(S, 0, 1);
    else
      tqSetOutputPortMatrixDimensions(S, 0, 1, channels);
  } else if (tqGetOutputPortWidth(S, 0) != channels) {
    return raiseError(S, "inOutNumChansDiffer");
  }
  int maxPeaks = 1;
  if (!readMaxPeaks(S, &maxPeaks)) return;
  const int outputs = tqGetNumOutputPorts(S);
  for (int i = 1; i < outputs; ++i) {
    if (isOutputDynamicallySized(S, i)) {
      if (!setPeakDims(S, i, maxPeaks, channels)) return;
    } else if (channels == 1) {
      if (tqGetOutputPortWidth(S, i) != maxPeaks) return raiseError(S, "outWidthPeaksMismatch");
    } else if (outputColumns(S, i) != channels) {
      return raiseError(S, "inOutNumChansDiffer");
    }
  }
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims) {
  if (!tqSetOutputPortDimensionInfo(S, port, dims)) return;
  if (!isOutput1or2D(S, port)) return raiseSharedError(S, "outputNot1D2D");
  int maxPeaks = 1;
  if (!readMaxPeaks(S, &maxPeaks)) return;
  int chans = 0;
  if (port == 0) {
    if (isOutputFullMatrix(S, 0)) return raiseSharedError(S, "outputFullMatrix");
    chans = tqGetOutputPortWidth(S, 0);
  } else {
    int rows = 0;
    getOutportSamplesAndChannels(S, port, &rows, &chans);
    if (rows != maxPeaks) return raiseError(S, chans == 1 ? "outWidthPeaksMismatch" : "outRowsPeaksMismatch");
  }
  if (!isInputDynamicallySized(S, 0)) {
    int samples = 0, channels = 0;
    getInportSamplesAndChannels(S, 0, &samples, &channels);
    if (channels != chans) return raiseError(S, "inOutNumChansDiffer");
  }
  const int outputs = tqGetNumOutputPorts(S);
  if (port == 0) {
    for (int i = 1; i < outputs; ++i)
      if (!isOutputDynamicallySized(S, i) && outputColumns(S, i) != chans) return raiseError(S, "inOutNumChansDiffer");
    return;
  }
  if (!isOutputDynamicallySized(S, 0) && tqGetOutputPortWidth(S, 0) != chans) return raiseError(S, "inOutNumChansDiffer");
  for (int i = 1; i < outputs; ++i) {
    if (i == port || isOutputDynamicallySized(S, i)) continue;
    if (outputRows(S, i) != outputRows(S, port) || outputColumns(S, i) != chans)
      return raiseError(S, "peaksOutputsDimsDiffer");
  }
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  int maxPeaks = 1;
  if (!readMaxPeaks(S, &maxPeaks)) return;
  int chans = 1;
  const int outputs = tqGetNumOutputPorts(S);
  if (!isInputDynamicallySized(S, 0)) {
    int samples = 0;
    getInportSamplesAndChannels(S, 0, &samples, &chans);
  } else {
    if (!isOutputDynamicallySized(S, 0)) {
      chans = tqGetOutputPortWidth(S, 0);
    } else {
      for (int i = 1; i < outputs; ++i)
        if (!isOutputDynamicallySized(S, i)) chans = outputColumns(S, i);
    }
    if (chans < 1) chans = 1;
    tqSetInputPortMatrixDimensions(S, 0, 3, chans);
  }
  if (isOutputDynamicallySized(S, 0)) tqSetOutputPortVectorDimension(S, 0, chans);
  for (int i = 1; i < outputs; ++i)
    if (isOutputDynamicallySized(S, i) && !setPeakDims(S, i, maxPeaks, chans)) return;
}

void mdlSetInputPortDataType(TesStruct *S, int port, int id) {
  if (!dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 0, nullptr, kSupportedTypes, 0)) return;
  tqSetInputPortDataType(S, port, id);
  const int valuePort = getPeakOutputPorts(S).valuePort;
  if (valuePort && isOutputDynamicallyTyped(S, valuePort)) tqSetOutputPortDataType(S, valuePort, id);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int id) {
  tqSetOutputPortDataType(S, port, id);
  if (port != getPeakOutputPorts(S).valuePort) return;
  if (dspIsDataTypeSupported(S, id, PRODUCT_PREFIX_DSP, 1, nullptr, kSupportedTypes, 0) &&
      isInputDynamicallyTyped(S, 0))
    tqSetInputPortDataType(S, 0, id);
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const int type = getDTOverrideFlag(S) == 2 ? 1 : 0;
  if (isInputDynamicallyTyped(S, 0)) tqSetInputPortDataType(S, 0, type);
  const int valuePort = getPeakOutputPorts(S).valuePort;
  if (valuePort && isOutputDynamicallyTyped(S, valuePort)) tqSetOutputPortDataType(S, valuePort, type);
}

void mdlSetWorkWidths(TesStruct *S) {
  if (paramInt(S, param::kThresholdOn) != 0) {
    const int id = tqGetInputPortDataType(S, 0);
    if (!tqSetNumRunTimeParams(S, 1)) return raiseSharedError(S, "rtpAllocFailed");
    tqRegDlgParamAsRunTimeParam(S, param::kThreshold, 0, "Thresh", id);
  }
  tqSupportsMultipleExecInstances(S, true);
}

}  // namespace peakfinder
