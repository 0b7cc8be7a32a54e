// The block's shape (parameters, ports, options) and the propagation of dimensions, dimension
// modes, frame status, complexity and data types. Inputs 0 and 1 and outputs 0 and 1 share
// dimensions, frame status and dimension mode; every signal port shares complexity.
#include <DSPTesCommon.h>
#include <inherited_ports/inherited_ports.h>

#include "common/port_dims.h"
#include "lms_block.h"
#include "lms_params.h"

namespace lms {

namespace {

using namespace DSPTesCommon;

constexpr unsigned kControlTypes = 511;  // built-in types 0..8
constexpr unsigned kSignalTypes = 8791;
constexpr uint32_t kOptions = 0x25280022;

using adaptive::dimsOf;

bool setScalarInput(TesStruct *S, int port) {
  const DimsInfo d = adaptive::scalarDims();
  return tqSetInputPortDimensionInfo(S, port, &d);
}

void setControlInput(TesStruct *S, int port, int optim) {
  setScalarInput(S, port);
  tqSetInputPortFrameData(S, port, -1);
  tqSetInputPortDirectFeedThrough(S, port, 1);
  tqSetInputPortDataType(S, port, -1);
  tqSetInputPortComplexSignal(S, port, 0);
  tqSetInputPortOptimOpts(S, port, optim);
  tqSetInputPortOverWritable(S, port, false);
  tqSetInputPortRequiredContiguous(S, port, true);
  tqSetInputPortDimensionsMode(S, port, 0);
}

void setWeightsOutputDims(TesStruct *S) {
  if (!isOutputDynamicallySized(S, 2)) return;
  const int L = filterLength(S);
  const int dims[2] = {L, 1};
  const DimsInfo d = dimsOf(2, dims, L);
  tqSetOutputPortDimensionInfo(S, 2, &d);
}

void setSignalPorts(TesStruct *S, const DimsInfo *info) {
  tqSetInputPortDimensionInfo(S, 0, info);
  tqSetInputPortDimensionInfo(S, 1, info);
  tqSetOutputPortDimensionInfo(S, 0, info);
  tqSetOutputPortDimensionInfo(S, 1, info);
  if (hasWeightsOutput(S)) setWeightsOutputDims(S);
}

bool hasManyColumns(const DimsInfo *info, int limit) { return info->numDims >= 2 && info->dims[1] > limit; }

int numDataInputs(const TesStruct *S) { return 2 + (isStepSizeFromPort(S) ? 1 : 0); }

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!inherited_ports::registerNonTunableParams(S, param::kCount)) return;
  tqSetYFcnParamTunable(S, param::kStepSize, paramInt(S, param::kStepSizeSource) != 2 ? 1 : 0);
  tqSetYFcnParamTunable(S, param::kLeakage, 1);

  const int s = isStepSizeFromPort(S) ? 1 : 0;
  const int a = hasAdaptOption(S) ? 1 : 0;
  const int r = hasResetOption(S) ? 1 : 0;
  if (!tqSetNumInputPorts(S, 2 + s + a + r)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  for (int port = 0; port < 2; ++port) {
    if (!tqSetInputPortDimensionInfo(S, port, &dynamic)) return;
    tqSetInputPortFrameData(S, port, -1);
    tqSetInputPortDirectFeedThrough(S, port, 1);
    tqSetInputPortDataType(S, port, -1);
    tqSetInputPortComplexSignal(S, port, -1);
    tqSetInputPortOptimOpts(S, port, 1);
    tqSetInputPortOverWritable(S, port, false);
    tqSetInputPortRequiredContiguous(S, port, true);
  }
  if (s) setControlInput(S, 2, 1);
  if (a) setControlInput(S, 2 + s, 1);
  if (r) setControlInput(S, 2 + s + a, 0);

  const bool weights = hasWeightsOutput(S);
  if (!tqSetNumOutputPorts(S, weights ? 3 : 2)) return;
  for (int port = 0; port < 2; ++port) {
    if (!tqSetOutputPortDimensionInfo(S, port, &dynamic)) return;
    tqSetOutputPortFrameData(S, port, -1);
    tqSetOutputPortDataType(S, port, -1);
    tqSetOutputPortComplexSignal(S, port, -1);
    tqSetOutputPortOptimOpts(S, port, 1);
  }
  if (weights) {
    if (!tqSetOutputPortDimensionInfo(S, 2, &dynamic)) return;
    tqSetOutputPortFrameData(S, 2, 0);
    tqSetOutputPortDataType(S, 2, -1);
    tqSetOutputPortComplexSignal(S, 2, -1);
    tqSetOutputPortOptimOpts(S, 2, 1);
    tqSetOutputPortDimensionsMode(S, 2, 0);
    if (!(tqGetTesMode(S) == 1 && paramEmpty(S, param::kFilterLength)))
      tqSetOutputPortMatrixDimensions(S, 2, filterLength(S), 1);
  }
  for (int port = 0; port < 2; ++port) {
    tqSetInputPortDimensionsMode(S, port, -1);
    tqSetOutputPortDimensionsMode(S, port, -1);
  }
  tqRegMdlSetInputPortDimensionsModeFcn(S, lmsSetInputPortDimensionsMode);
  tqSetCrlReplacementEnabled(S, true);
  if (!tqSetNumDWork(S, -1)) return;
  tqSetNumSampleTimes(S, 1);
  tqSetModelReferenceNormalModeSupport(S, 2);
  dspEnableVEL33PlusCodeGen(S);
  tqSetVELCG(S, true);
  tqSetOptions(S, kOptions);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 1.0);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (hasManyColumns(info, 1)) return raiseError(S, "dataInputsNotSclOrColVec");
  if (port <= 1) setSignalPorts(S, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (hasManyColumns(info, 1)) return raiseError(S, "outputNotSclOrColVec");
  if (port == 2) {
    if (info->width != filterLength(S) || info->numDims > 2) raiseError(S, "weightOutDimsWrong");
    return;
  }
  setSignalPorts(S, info);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  const DimsInfo scalar = adaptive::scalarDims();
  if (isInputDynamicallySized(S, 0)) tqSetInputPortDimensionInfo(S, 0, &scalar);
  if (isInputDynamicallySized(S, 1)) tqSetInputPortDimensionInfo(S, 1, &scalar);
  if (isOutputDynamicallySized(S, 0)) tqSetOutputPortDimensionInfo(S, 0, &scalar);
  if (isOutputDynamicallySized(S, 1)) tqSetOutputPortDimensionInfo(S, 1, &scalar);
  if (hasWeightsOutput(S)) setWeightsOutputDims(S);
  const int s = isStepSizeFromPort(S) ? 1 : 0;
  if (s && isInputDynamicallySized(S, 2)) tqSetInputPortDimensionInfo(S, 2, &scalar);
  if (hasAdaptOption(S) && isInputDynamicallySized(S, 2 + s)) tqSetInputPortDimensionInfo(S, 2 + s, &scalar);
  if (hasResetOption(S) && isInputDynamicallySized(S, resetPortIndex(S)))
    tqSetInputPortDimensionInfo(S, resetPortIndex(S), &scalar);
}

void lmsSetInputPortDimensionsMode(TesStruct *S, int port, int mode) {
  if (port > 1) {
    tqSetInputPortDimensionsMode(S, port, mode);
    return;
  }
  for (int p = 0; p < 2; ++p) {
    tqSetInputPortDimensionsMode(S, p, mode);
    tqSetOutputPortDimensionsMode(S, p, mode);
  }
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  const int f = frame == -1 ? -1 : (frame & 1);
  if (port > 1) {
    tqSetInputPortFrameData(S, port, f);
    return;
  }
  for (int p = 0; p < 2; ++p) {
    tqSetInputPortFrameData(S, p, f);
    tqSetOutputPortFrameData(S, p, f);
  }
}

namespace {

void setSignalComplexity(TesStruct *S, int c, bool outputsFirst) {
  auto inputs = [&] {
    tqSetInputPortComplexSignal(S, 0, c);
    tqSetInputPortComplexSignal(S, 1, c);
  };
  auto outputs = [&] {
    for (int p = 0; p < tqGetNumOutputPorts(S); ++p) tqSetOutputPortComplexSignal(S, p, c);
  };
  if (outputsFirst) {
    outputs();
    inputs();
  } else {
    inputs();
    outputs();
  }
}

}  // namespace

void mdlSetInputPortComplexSignal(TesStruct *S, int, int c) {
  if (algorithm(S) > 2 && c == 1) return raiseError(S, "lmsModesComplex");
  setSignalComplexity(S, c, false);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int, int c) {
  if (algorithm(S) > 2 && c == 1) return raiseError(S, "lmsModesComplex");
  setSignalComplexity(S, c, true);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int t) {
  const int n = numDataInputs(S) - 1;
  tqSetInputPortDataType(S, port, t);
  if (hasAdaptOption(S) && port == adaptPortIndex(S)) {
    if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 0, nullptr, kControlTypes, 0)) return;
  }
  if (hasResetOption(S) && port == resetPortIndex(S) && tqGetInputPortConnected(S, port)) {
    if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 0, nullptr, kControlTypes, 0)) return;
  }
  if (port <= n) {
    if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 0, nullptr, kSignalTypes, 0)) return;
    if (isInputFloat(S, port)) {
      for (int i = 0; i <= n; ++i) {
        if (isInputDynamicallyTyped(S, i)) tqSetInputPortDataType(S, i, t);
        else if (tqGetInputPortDataType(S, i) != t) return raiseError(S, "dataDesMuInputsDiffer");
      }
      for (int p = 0; p < tqGetNumOutputPorts(S); ++p) tqSetOutputPortDataType(S, p, t);
      return;
    }
    if (port == 0) {
      // A weights mode that names no type gives no lengths to set: the output stays open for the
      // defaults, and the work widths refuse the mode with its own message.
      if (!hasWeightsOutput(S) || !weightsModeNamesType(S)) return;
      int wl = 0, fl = 0;
      weightsLengths(S, &wl, &fl);
      if (isOutputDynamicallyTyped(S, 2)) dspSetOutputPortFixpt(S, 2, wl, fl, 1, OVERRIDE_DTYPE_INTERNAL, 0);
      return;
    }
  }
  if (port == 1 && !isInputFloat(S, 1)) {
    tqSetOutputPortDataType(S, 0, t);
    tqSetOutputPortDataType(S, 1, t);
  }
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int t) {
  tqSetOutputPortDataType(S, port, t);
  if (!dspIsDataTypeSupported(S, t, PRODUCT_PREFIX_DSP, 1, nullptr, kSignalTypes, 0)) return;
  if (isOutputFloat(S, port)) {
    for (int p = 0; p < tqGetNumOutputPorts(S); ++p) {
      if (isOutputDynamicallyTyped(S, p)) tqSetOutputPortDataType(S, p, t);
      else if (tqGetOutputPortDataType(S, p) != t) return raiseError(S, "dataErrWtOutputsDiffer");
    }
    for (int i = 0; i < numDataInputs(S); ++i) tqSetInputPortDataType(S, i, t);
    return;
  }
  if (port <= 1) {
    if (isOutputDynamicallyTyped(S, 0) || isOutputDynamicallyTyped(S, 1) ||
        tqGetOutputPortDataType(S, 0) == tqGetOutputPortDataType(S, 1)) {
      if (isInputDynamicallyTyped(S, 1)) tqSetInputPortDataType(S, 1, t);
    } else {
      raiseError(S, "dataErrWtOutputsDiffer");
    }
    return;
  }
  const int mode = paramInt(S, param::kWeightsType);
  if (mode == 0) {
    if (dspGetOutputPortWordLength(S, 2) != paramInt(S, param::kWeightsType + 1) ||
        dspGetOutputPortFracLength(S, 2) != paramInt(S, param::kWeightsType + 2))
      raiseSharedError(S, "backPropFixptMismatchSpec");
  } else if (mode == 2) {
    tqSetInputPortDataType(S, 0, t);
  }
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  const int D = tsGetDefaultDataTypeFromBlockContext(S);
  const int n = numDataInputs(S);
  bool fixed = false;
  for (int i = 0; i < n; ++i)
    if (!isInputDynamicallyTyped(S, i) && !isInputFloat(S, i)) fixed = true;
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p)
    if (!isOutputDynamicallyTyped(S, p) && !isOutputFloat(S, p)) fixed = true;
  for (int i = 0; i < n; ++i)
    if (isInputDynamicallyTyped(S, i)) tqSetInputPortDataType(S, i, fixed ? tes::kTypeInt32 : D);
  for (int i = n; i < tqGetNumInputPorts(S); ++i)
    if (isInputDynamicallyTyped(S, i)) tqSetInputPortDataType(S, i, D);
  for (int p = 0; p < tqGetNumOutputPorts(S); ++p) {
    if (!isOutputDynamicallyTyped(S, p)) continue;
    if (!fixed) tqSetOutputPortDataType(S, p, D);
    else tqSetOutputPortDataType(S, p, p < 2 ? tqGetInputPortDataType(S, 1) : tes::kTypeInt32);
  }
}

}  // namespace lms
