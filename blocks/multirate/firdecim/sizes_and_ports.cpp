// The block's shape (parameters, ports, sample times, options) and the propagation of port
// dimensions, frame status, sample times and complexity.
#include <DSPTesCommon.h>
#include <multirate/multirate_common.h>

#include <climits>

#include "block_messages.h"
#include "block_methods.h"
#include "firdecim_params.h"
#include "type_rules.h"

namespace firdecim {

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptions = 0x25280002;

bool setInputDims(TesStruct *S, int port, int rows, int cols, bool matrix) {
  if (!matrix) return tqSetInputPortVectorDimension(S, port, rows) != 0;
  return tqSetInputPortMatrixDimensions(S, port, rows, cols) != 0;
}

bool setOutputDims(TesStruct *S, int port, int rows, int cols, bool matrix) {
  if (!matrix) return tqSetOutputPortVectorDimension(S, port, rows) != 0;
  return tqSetOutputPortMatrixDimensions(S, port, rows, cols) != 0;
}

// Single-rate output rows for input rows: rows / D, rounded up when frame lengths may vary.
int singleRateOutputRows(int rows, int D) {
  if (rows < 0 || D <= 0) return rows;
  return static_cast<int>((static_cast<long long>(rows) + D - 1) / D);
}

void setDelayField(TesStruct *S) {
  const int N = getNumCoefficients(S), D = getDecimationFactor(S);
  if (isFrameBased(S) && isSingleRate(S) && N > 0 && D > 0) S->delayField = D * (phaseLength(N, D) - 1);
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  const bool fromPort = coeffsFromPort(S);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  if (!fromPort) tqSetYFcnParamTunable(S, param::kCoefficients, 1);
  tqSetNumSampleTimes(S, isSingleRate(S) ? 1 : -1);

  if (!tqSetNumInputPorts(S, fromPort ? 2 : 1)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  for (int i = 0; i < (fromPort ? 2 : 1); ++i) {
    if (!tqSetInputPortDimensionInfo(S, i, &dynamic)) return;
    tqSetInputPortDirectFeedThrough(S, i, 1);
    tqSetInputPortDataType(S, i, -1);
    tqSetInputPortComplexSignal(S, i, -1);
    tqSetInputPortSampleTime(S, i, -1.0);
    tqSetInputPortFrameData(S, i, -1);
    tqSetInputPortRequiredContiguous(S, i, true);
  }
  if (!tqSetNumOutputPorts(S, 1)) return;
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortSampleTime(S, 0, -1.0);
  tqSetOutputPortFrameData(S, 0, -1);

  if (isFrameBased(S)) {
    tqSetInputPortDimensionsMode(S, 0, -1);
    tqSetOutputPortDimensionsMode(S, 0, -1);
    tqRegMdlSetInputPortDimensionsModeFcn(S, [](TesStruct *R, int port, int mode) { setPortDimensionsModes(R, port, mode); });
  } else {
    tqSetInputPortDimensionsMode(S, 0, 0);
    tqSetOutputPortDimensionsMode(S, 0, 0);
  }
  if (!tqSetNumDWork(S, -1)) return;
  dspEnableVEL33PlusCodeGen(S);
  tqSetVELCG(S, true);
  tqSetOptions(S, kOptions);
  tqSetUserData(S, nullptr);
  if (!fromPort) setDelayField(S);
}

int setPortDimensionsModes(TesStruct *S, int port, int mode) {
  if (port != 0) return 1;
  tqSetInputPortDimensionsMode(S, 0, mode);
  int out = mode;
  if (isSingleRate(S)) out = mode == 1 || isArbitraryFrameLengthAllowed(S) ? 1 : 0;
  return tqSetOutputPortDimensionsMode(S, 0, out) ? 1 : 0;
}

void mdlInitializeSampleTimes(TesStruct *S) {
  if (isSingleRate(S)) {
    tqSetSampleTime(S, 0, -1.0);
    tqSetOffsetTime(S, 0, 0.0);
    return;
  }
  if ((tqGetInputPortSampleTime(S, 0) == -1.0 || tqGetOutputPortSampleTime(S, 0) == -1.0) &&
      tqGetSampleTime(S, 0) != -1.0)
    return raiseSharedError(S, "sampleTimePropFailed");
  if (tqGetInputPortSampleTime(S, 0) == 0.0 || tqGetOutputPortSampleTime(S, 0) == 0.0)
    raiseSharedError(S, "sampleTimeNotDiscrete");
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (port == 1) {
    int above = 0;
    for (int i = 0; i < info->numDims; ++i) above += info->dims[i] > 1 ? 1 : 0;
    if (above > 1) raiseSharedError(S, "inputNotVector");
    return;
  }
  const int D = getDecimationFactor(S);
  const int rows = info->dims[0];
  const int cols = info->numDims > 1 ? info->dims[1] : 1;
  const bool matrix = info->numDims > 1;
  int outRows = rows;
  const bool singleRate = paramInt(S, param::kRateOption) == 1;
  if (singleRate) {
    if (rows > 0 && D > 0 && rows % D != 0 && !hasVariableFrameLength(S)) raiseError(S, "inFrameSizDecMltArbErr");
    outRows = singleRateOutputRows(rows, D);
  }
  if (isOutputDynamicallySized(S, 0)) {
    if (rows < 0) return;
    setOutputDims(S, 0, outRows, cols, matrix);
    return;
  }
  const int have = tqGetOutputPortDimensions(S, 0)[0];
  if (singleRate) {
    // Arbitrary frame lengths round up, as the derivation does, whichever port comes first.
    const int expected = hasVariableFrameLength(S) ? outRows : (D > 0 ? rows / D : rows);
    if (have != expected && !hasError(S)) raiseError(S, "outFrameSizDecErr");
  } else if (have != rows) {
    raiseError(S, "inOutFrameSizDiff");
  }
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  const int D = getDecimationFactor(S);
  const int orows = info->dims[0];
  const int ocols = info->numDims > 1 ? info->dims[1] : 1;
  const bool singleRate = paramInt(S, param::kRateOption) == 1;
  const long long required = singleRate ? static_cast<long long>(D) * orows : orows;
  if (isInputDynamicallySized(S, 0)) {
    if (orows < 0 || required > INT_MAX) return;
    setInputDims(S, 0, static_cast<int>(required), ocols, info->numDims > 1);
    return;
  }
  const int rows = tqGetInputPortDimensions(S, 0)[0];
  if (singleRate) {
    const bool ok = hasVariableFrameLength(S)
                        ? static_cast<long long>(D) * (orows - 1) < rows && rows <= required
                        : required == rows;
    if (!ok) raiseError(S, "inFrameSizDecErr");
  } else if (orows != rows) {
    raiseError(S, "inOutFrameSizDiff");
  }
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  if (isInputDynamicallySized(S, 0)) {
    const int width = paramInt(S, param::kRateOption) == 1 ? getDecimationFactor(S) : 1;
    if (!tqSetInputPortVectorDimension(S, 0, width > 0 ? width : 1)) return;
  }
  if (coeffsFromPort(S) && isInputDynamicallySized(S, 1) && !tqSetInputPortVectorDimension(S, 1, 1)) return;
  if (isOutputDynamicallySized(S, 0)) tqSetOutputPortVectorDimension(S, 0, 1);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  if (port != 0) return;
  tqSetOutputPortFrameData(S, 0, frame);
  if (paramInt(S, param::kInputProcessing) == 2 && paramInt(S, param::kRateOption) == 1 &&
      getDecimationFactor(S) != 1)
    raiseSharedError(S, "sameSmpRateErr");
}

namespace {

void setInputSampleTimes(TesStruct *S, double period, double offset) {
  for (int i = 0; i < tqGetNumInputPorts(S); ++i) {
    tqSetInputPortSampleTime(S, i, period);
    tqSetInputPortOffsetTime(S, i, offset);
  }
}

int rateFactor(TesStruct *S) { return paramInt(S, param::kRateOption) == 1 ? 1 : getDecimationFactor(S); }

}  // namespace

void mdlSetInputPortSampleTime(TesStruct *S, int, double period, double offset) {
  const int f = rateFactor(S);
  if (period == 0.0 && f != 1) return raiseSharedError(S, "sampTimeNotDiscreteNonConst");
  if (period == -1.0 && offset <= -1.0) {
    if (f != 1) return raiseError(S, "multirateNotAllowed");
    setInputSampleTimes(S, period, offset);
    if (tqGetOutputPortSampleTime(S, 0) == -1.0) {
      tqSetOutputPortSampleTime(S, 0, period);
      tqSetOutputPortOffsetTime(S, 0, offset);
    }
    return;
  }
  setInputSampleTimes(S, period, offset);
  if (tqGetOutputPortSampleTime(S, 0) == -1.0) {
    tqSetOutputPortSampleTime(S, 0, f * period);
    tqSetOutputPortOffsetTime(S, 0, offset);
  }
}

void mdlSetOutputPortSampleTime(TesStruct *S, int, double period, double offset) {
  const int f = rateFactor(S);
  if (period == 0.0 && f != 1) return raiseSharedError(S, "sampTimeNotDiscreteNonConst");
  const bool inheritedRule = period == -1.0 && offset <= -1.0;
  if (inheritedRule && f != 1) return raiseError(S, "multirateNotAllowed");
  tqSetOutputPortSampleTime(S, 0, period);
  tqSetOutputPortOffsetTime(S, 0, offset);
  const double inputPeriod = inheritedRule ? period : period / f;
  for (int i = 0; i < tqGetNumInputPorts(S); ++i) {
    if (tqGetInputPortSampleTime(S, i) != -1.0) continue;
    tqSetInputPortSampleTime(S, i, inputPeriod);
    tqSetInputPortOffsetTime(S, i, offset);
  }
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  if (isInputPortUnsignedFixpt(S, port) && c == 1) return raiseSharedError(S, "unsgnFixptNotReal");
  if (coeffsFromPort(S)) {
    bool anyComplex = false, allReal = true;
    for (int i = 0; i < tqGetNumInputPorts(S); ++i) {
      const int v = tqGetInputPortComplexSignal(S, i);
      anyComplex |= v == 1;
      allReal &= v == 0;
    }
    if (anyComplex) tqSetOutputPortComplexSignal(S, 0, 1);
    else if (allReal) tqSetOutputPortComplexSignal(S, 0, 0);
    return;
  }
  const bool coeffsComplex = areCoefficientsComplex(S);
  if (tqGetOutputPortComplexSignal(S, 0) == -1) tqSetOutputPortComplexSignal(S, 0, coeffsComplex ? 1 : c);
  const int in = tqGetInputPortComplexSignal(S, 0);
  const int expected = coeffsComplex || in == 1 ? 1 : 0;
  if (in != -1 && tqGetOutputPortComplexSignal(S, 0) != expected) raiseError(S, "outNotCmpxWhenInFiltCmpx");
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  if (!coeffsFromPort(S)) {
    const bool coeffsComplex = areCoefficientsComplex(S);
    if (tqGetInputPortComplexSignal(S, 0) == -1 && !coeffsComplex) tqSetInputPortComplexSignal(S, 0, c);
    const int in = tqGetInputPortComplexSignal(S, 0);
    const int expected = coeffsComplex || in == 1 ? 1 : 0;
    if ((in != -1 || coeffsComplex) && c != expected) raiseError(S, "outNotCmpxWhenInFiltCmpx");
    return;
  }
  if (c == 1) {
    if (tqGetInputPortComplexSignal(S, 1) != 1) tqSetInputPortComplexSignal(S, 0, 1);
    return;
  }
  const int in = tqGetInputPortComplexSignal(S, 0);
  if (in == -1) tqSetInputPortComplexSignal(S, 0, 0);
  else if (in == 1) raiseSharedError(S, "inNotRealValOutRealVal");
}

MULTIRATE_DATA_TYPE_METHODS(kTypeRules)

void mdlSetDefaultPortDataTypes(TesStruct *S) { multirate::mdlSetDefaultPortDataTypes(S); }

}  // namespace firdecim
