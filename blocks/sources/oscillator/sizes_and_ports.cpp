// The oscillator block's sizes, sample times and the propagation of input data types,
// dimensions and frame data.
#include <DSPTesCommon.h>

#include <algorithm>

#include "nco_block_methods.h"
#include "nco_messages.h"
#include "nco_params.h"

namespace nco {

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptions = 0x21280022;
constexpr unsigned kInputTypeMask = 0x66FF;

int numElements(TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p ? static_cast<int>(qyGetNumberOfElements(p)) : 0;
}

int outputFrameData(TesStruct *S, int spf) {
  return paramDouble(S, param::kFrameBased) == 1.0 && spf != 1 ? 1 : 0;
}

void declareInput(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  tqSetInputPortComplexSignal(S, port, 0);
  tqSetInputPortDataType(S, port, -1);
  tqSetInputPortRequiredContiguous(S, port, true);
  tqSetInputPortDirectFeedThrough(S, port, 1);
  tqSetInputPortOptimOpts(S, port, 2);
}

// Output dimensions checked against (or set to) spf rows by `channels` columns.
void setOutputsFromChannels(TesStruct *S, int spf, int channels) {
  for (int i = 0; i < tqGetNumOutputPorts(S); ++i) {
    const int width = tqGetOutputPortWidth(S, i);
    if (width == -1) {
      tqSetOutputPortMatrixDimensions(S, i, spf, channels);
      continue;
    }
    const int dims = tqGetOutputPortNumDimensions(S, i);
    const int *d = tqGetOutputPortDimensions(S, i);
    const bool ok = dims == 1 ? static_cast<long long>(channels) * spf <= 1 && width == channels * spf
                              : d && d[0] == spf && d[1] == channels;
    if (!ok) return raiseOutDimNotValid(S, i);
  }
}

}  // namespace

bool isFloatInput(TesStruct *S) {
  if (hasNoInputPort(S)) return false;
  const int id = tqGetInputPortDataType(S, 0);
  return id == tes::kTypeDouble || id == tes::kTypeSingle;
}
bool isOverrideFloat(TesStruct *S) {
  const int o = tqGetDataTypeOverride(S);
  return o == 2 || o == 3;
}
bool isOverrideTrueDoubles(TesStruct *S) { return tqGetDataTypeOverride(S) == 2; }
bool useFloatOverride(TesStruct *S) { return isOverrideFloat(S) && (hasNoInputPort(S) || isFloatInput(S)); }

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamTunable(S, i, 0);
  tqSetNumSampleTimes(S, 1);
  if (!tqSetNumInputPorts(S, numInputPorts(S))) return;
  if (!tqSetNumOutputPorts(S, numOutputPorts(S))) return;
  const int outputs = numOutputPorts(S);
  DimsInfo dynamic = tqGetDefaultDimsInfo();

  if (hasNoInputPort(S)) {
    const int spf = std::max(1, paramIntOr(S, param::kSamplesPerFrame, 1));
    const int channels = isSkipped(S, param::kIncrement) ? 1 : numElements(S, param::kIncrement);
    for (int i = 0; i < outputs; ++i) {
      tqSetOutputPortMatrixDimensions(S, i, spf, channels);
      tqSetOutputPortFrameData(S, i, outputFrameData(S, spf));
      tqSetOutputPortComplexSignal(S, i, 0);
      tqSetOutputPortOptimOpts(S, i, 1);
    }
  } else if (isPhaseOffsetFromPort(S)) {
    for (int i = 0; i < tqGetNumInputPorts(S); ++i) {
      if (!tqSetInputPortDimensionInfo(S, i, &dynamic)) return;
      declareInput(S, i, isPhaseIncFromPort(S) && i == 0 ? 0 : -1);
    }
    for (int i = 0; i < outputs; ++i) {
      if (!tqSetOutputPortDimensionInfo(S, i, &dynamic)) return;
      tqSetOutputPortFrameData(S, i, -1);
      tqSetOutputPortComplexSignal(S, i, 0);
      tqSetOutputPortOptimOpts(S, i, 1);
    }
  } else {
    if (!tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
    declareInput(S, 0, 0);
    tqSetInputPortSampleTime(S, 0, -1);
    const int spf = std::max(1, paramIntOr(S, param::kSamplesPerFrame, 1));
    for (int i = 0; i < outputs; ++i) {
      if (!tqSetOutputPortDimensionInfo(S, i, &dynamic)) return;
      tqSetOutputPortFrameData(S, i, outputFrameData(S, spf));
      tqSetOutputPortComplexSignal(S, i, 0);
      tqSetOutputPortOptimOpts(S, i, 1);
    }
  }
  if (outputMode(S) == 3) tqSetOutputPortComplexSignal(S, 0, 1);
  // The increment (one per channel) and the offset (one per sample) are laid out on the compiled
  // size: variable-size signals on them are refused before the run.
  for (int i = 0; i < tqGetNumInputPorts(S); ++i) tqSetInputPortDimensionsMode(S, i, 0);

  const int mainOutputs = isSineAndCosine(S) ? 2 : 1;
  const int flag = getDTOverrideFlag(S);
  if (flag == DSP_DT_OVERRIDE_SCALED_DOUBLE) return raiseSharedError(S, "scaledDoublesNotSupported");
  for (int i = 0; i < mainOutputs; ++i) {
    if (flag == DSP_DT_OVERRIDE_DOUBLE) {
      tqSetOutputPortDataType(S, i, tes::kTypeDouble);
    } else if (flag == DSP_DT_OVERRIDE_SINGLE) {
      tqSetOutputPortDataType(S, i, tes::kTypeSingle);
    } else if (paramDouble(S, param::kOutputType) == 1.0) {
      tqSetOutputPortDataType(S, i, tes::kTypeDouble);
    } else if (paramDouble(S, param::kOutputType) == 2.0) {
      tqSetOutputPortDataType(S, i, tes::kTypeSingle);
    } else {
      dspSetOutputPortFixpt(S, i, paramIntOr(S, param::kOutWordLength, 16), paramIntOr(S, param::kOutFracLength, 14), 1,
                            0, 0);
      if (hasError(S)) return;
    }
  }

  const int W = paramIntOr(S, param::kAccWordLength, 16);
  if (isPhaseQuantized(S)) {
    const int Q = paramIntOr(S, param::kQuantBits, 12);
    if (Q >= W) return raiseError(S, "accWordLenNotGtQuanWordLen");
  }
  if (hasQuantErrorOutput(S)) {
    const int port = quantErrorPort(S);
    const int o = tqGetDataTypeOverride(S);
    if (o == 2) {
      tqSetOutputPortDataType(S, port, tes::kTypeDouble);
    } else if (o == 3) {
      tqSetOutputPortDataType(S, port, tes::kTypeSingle);
    } else {
      const int64_t errorBits = int64_t{W} - paramIntOr(S, param::kQuantBits, 12) + 1;
      if (errorBits <= 1) return raiseError(S, "phaseQuanErrWordLenNotIntGtOne");
      // Beyond 128 bits the host refuses the type itself.
      dspSetOutputPortFixpt(S, port, errorBits > 128 ? 129 : static_cast<int>(errorBits), 0, 1, 0, 0);
      if (hasError(S)) return;
    }
  }

  if (!tqSetNumDWork(S, -1)) return;
  tqSetUserData(S, nullptr);
  dspEnableVEL33PlusCodeGen(S);
  tqSetOptions(S, kOptions);
  tqSetVELCG(S, true);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  if (!hasNoInputPort(S)) {
    tqSetSampleTime(S, 0, -1.0);
  } else {
    const int spf = paramIntOr(S, param::kSamplesPerFrame, 1);
    tqSetSampleTime(S, 0, static_cast<double>(spf) * paramDouble(S, param::kSampleTime));
  }
  tqSetOffsetTime(S, 0, 0.0);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId) {
  tqSetInputPortDataType(S, port, dataTypeId);
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, PORT_DIRECTION_INPUT, nullptr, kInputTypeMask, 0))
    return;
  if (!isOverrideFloat(S)) {
    if (tqGetDataTypeOverride(S) == 1) return;
    // Integers count as fixed point of fraction length 0.
    if (isInputPortFixpt(S, port) || (dataTypeId >= tes::kTypeInt8 && dataTypeId <= tes::kTypeUint32)) return;
    return raiseSharedError(S, "inputNotIntOrFixpt");
  }
  if (isPhaseIncFromPort(S) && isPhaseOffsetFromPort(S)) {
    const int other = tqGetInputPortDataType(S, 1 - port);
    if (other != -1 && isDataTypeFixpt(S, other) != isDataTypeFixpt(S, dataTypeId))
      raiseSharedError(S, "insNotSameDataType");
  }
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  const int b = info->numDims == 1 ? info->dims[0] : info->dims[1];
  if (isPhaseIncFromPort(S) && !isPhaseOffsetFromPort(S)) {
    const int spf = paramInt(S, param::kSamplesPerFrame);
    if (!isInputVector(S, 0)) return raiseError(S, "phasIncInputNotIntValOrVec");
    if (b != numElements(S, param::kOffset)) return raiseError(S, "phaseOffsetAndIncChannelsNotEq");
    return setOutputsFromChannels(S, spf, b);
  }
  if (isPhaseIncFromPort(S) && isPhaseOffsetFromPort(S)) {
    if (port == 1) {
      const int w0 = tqGetInputPortWidth(S, 0);
      if (w0 != -1 && w0 != b) return raiseError(S, "phaseOffsetAndIncChannelsNotEq");
      for (int i = 0; i < tqGetNumOutputPorts(S); ++i)
        if (!tqSetOutputPortDimensionInfo(S, i, info)) return;
      return;
    }
    if (!isInputVector(S, 0)) return raiseError(S, "phasIncInputNotIntValOrVec");
    const int w1 = tqGetInputPortWidth(S, 1);
    if (w1 != -1) {
      int rows = 0, cols = 0;
      getInportSamplesAndChannels(S, 1, &rows, &cols);
      const int channels = isInputFrameDataOn(S, 1) ? cols : w1;
      if (b != channels) return raiseError(S, "phaseOffsetAndIncChannelsNotEq");
    }
    return;
  }
  // Offset from a port, increment from the dialog.
  if (b != numElements(S, param::kIncrement)) return raiseError(S, "phaseOffsetAndIncChannelsNotEq");
  for (int i = 0; i < tqGetNumOutputPorts(S); ++i)
    if (!tqSetOutputPortDimensionInfo(S, i, info)) return;
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  (void)port;
  for (int i = 0; i < tqGetNumOutputPorts(S); ++i)
    if (!tqSetOutputPortDimensionInfo(S, i, info)) return;
  const int r = info->numDims >= 1 && info->dims ? info->dims[0] : info->width;
  const int width = tqGetOutputPortWidth(S, 0);
  const int c = r > 0 ? width / r : 0;
  if (isPhaseOffsetFromPort(S)) {
    if (!tqSetInputPortDimensionInfo(S, offsetPort(S), info)) return;
  } else {
    if (r != paramInt(S, param::kSamplesPerFrame)) return raiseError(S, "outRowsNotEqSampsPerFrame");
    if (numElements(S, param::kOffset) != c) return raiseError(S, "phaseOffsetAndOutNotSameChans");
  }
  if (!isPhaseIncFromPort(S)) {
    if (numElements(S, param::kIncrement) != c) return raiseError(S, "phaseIncSetAndOutNotSameChans");
  } else {
    const int w0 = tqGetInputPortWidth(S, 0);
    if (w0 != -1 && w0 != c) return raiseError(S, "phaseIncAndOutNotSameChans");
  }
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  for (int i = 0; i < tqGetNumOutputPorts(S); ++i) tqSetOutputPortFrameData(S, i, frame);
}

}  // namespace nco
