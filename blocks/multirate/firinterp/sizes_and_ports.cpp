// The block's shape (parameters, ports, sample times, options) and the propagation of port
// dimensions, frame status, sample times and complexity.
#include <DSPTesCommon.h>
#include <multirate/multirate_common.h>
#include <msgids/msg_id_build.h>
#include <multirate/block_messages.h>

#include <climits>
#include <string>

#include "block_methods.h"
#include "firinterp_params.h"
#include "type_rules.h"

namespace firinterp {

namespace {

using namespace DSPTesCommon;
using multirate::hasError;
using multirate::raiseError;
using multirate::raiseSharedError;

constexpr uint32_t kOptions = 0x25280002;

bool setInputDims(TesStruct *S, int port, int rows, int cols, bool matrix) {
  if (!matrix) return tqSetInputPortVectorDimension(S, port, rows) != 0;
  return tqSetInputPortMatrixDimensions(S, port, rows, cols) != 0;
}

bool setOutputDims(TesStruct *S, int port, int rows, int cols, bool matrix) {
  if (!matrix) return tqSetOutputPortVectorDimension(S, port, rows) != 0;
  return tqSetOutputPortMatrixDimensions(S, port, rows, cols) != 0;
}

void setHistoryLength(TesStruct *S) {
  const int N = getNumCoefficients(S), L = getInterpolationFactor(S);
  if (!isElementsAsChannels(S) && (isSingleRateOption(S) || L == 1) && N > 0 && L > 0)
    S->delayField = phaseLength(N, L) - 1;
}

// Rate factor of the output against the input: 1 in single-rate processing, else L.
int rateFactor(TesStruct *S) { return isSingleRateOption(S) ? 1 : getInterpolationFactor(S); }

void setInputSampleTimes(TesStruct *S, double period, double offset) {
  for (int i = 0; i < tqGetNumInputPorts(S); ++i) {
    tqSetInputPortSampleTime(S, i, period);
    tqSetInputPortOffsetTime(S, i, offset);
  }
}

// An inherited rule (-1, offset <= -1) is only passed on with one block rate; the output of
// multirate buffering needs its own rate.
bool inheritedRuleAllowed(TesStruct *S) {
  return !isMultirate(S) && (isSingleRateFrameMode(S) || tqGetNumSampleTimes(S) <= 1);
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  const bool fromPort = coeffsFromPort(S);
  const bool columns = !isElementsAsChannels(S);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  if (!fromPort) tqSetYFcnParamTunable(S, param::kCoefficients, 1);
  tqSetNumSampleTimes(S, isSingleRateFrameMode(S) ? 1 : -1);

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

  if (columns) {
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
  if (!fromPort) setHistoryLength(S);
}

int setPortDimensionsModes(TesStruct *S, int port, int mode) {
  tqSetInputPortDimensionsMode(S, port, mode);
  if (port != 0) return 1;
  return tqSetOutputPortDimensionsMode(S, 0, mode) ? 1 : 0;
}

void mdlInitializeSampleTimes(TesStruct *S) {
  if (isSingleRateFrameMode(S)) {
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
  const int rows = info->dims[0];
  if (rows < 0) return;
  const int cols = info->numDims > 1 ? info->dims[1] : 1;
  const bool singleRate = isSingleRateOption(S);
  const long long d = singleRate ? static_cast<long long>(rows) * getInterpolationFactor(S) : rows;
  if (isOutputDynamicallySized(S, 0)) {
    if (d > INT_MAX) {
      const std::string limit = std::to_string(INT_MAX);
      multirate::BaseMsgID id;
      return DSPTesCommon::dspError(
          S, msgids::buildMsgID(id, msgids::kCatalogBlock, "outputWidthOverHWSizeLimit", std::string_view(tqGetPath(S)),
                                std::string_view("1"), std::string_view(limit)));
    }
    setOutputDims(S, 0, static_cast<int>(d), cols, info->numDims > 1);
    return;
  }
  if (tqGetOutputPortDimensions(S, 0)[0] != d) raiseError(S, singleRate ? "outNotInFrameXInterp" : "inOutFrameSizDiff");
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  const int orows = info->dims[0];
  if (orows < 0) return;
  const int ocols = info->numDims > 1 ? info->dims[1] : 1;
  const bool singleRate = isSingleRateOption(S);
  const int L = getInterpolationFactor(S);
  const int d = singleRate && L > 0 ? orows / L : orows;
  if (isInputDynamicallySized(S, 0)) {
    setInputDims(S, 0, d, ocols, info->numDims > 1);
    return;
  }
  if (tqGetInputPortDimensions(S, 0)[0] != d) raiseError(S, singleRate ? "inNotOutFrameDInterp" : "inOutFrameSizDiff");
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  if (isInputDynamicallySized(S, 0) && !tqSetInputPortVectorDimension(S, 0, 1)) return;
  if (coeffsFromPort(S) && isInputDynamicallySized(S, 1) && !tqSetInputPortVectorDimension(S, 1, 1)) return;
  if (isOutputDynamicallySized(S, 0)) {
    const int L = getInterpolationFactor(S);
    tqSetOutputPortVectorDimension(S, 0, isSingleRateOption(S) && L > 0 ? L : 1);
  }
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  if (port != 0) return;
  tqSetOutputPortFrameData(S, 0, frame);
  if (isElementsAsChannels(S) && isSingleRateOption(S)) raiseError(S, "maintainRateNotSupported");
}

void mdlSetInputPortSampleTime(TesStruct *S, int, double period, double offset) {
  const int e = rateFactor(S);
  if (period == 0.0 && e != 1) return raiseSharedError(S, "sampTimeNotDiscreteNonConst");
  if (period == -1.0 && offset <= -1.0) {
    if (!inheritedRuleAllowed(S)) return raiseError(S, "multirateNotAllowed");
    setInputSampleTimes(S, period, offset);
    if (tqGetOutputPortSampleTime(S, 0) == -1.0) {
      tqSetOutputPortSampleTime(S, 0, period);
      tqSetOutputPortOffsetTime(S, 0, offset);
    }
    return;
  }
  setInputSampleTimes(S, period, offset);
  if (tqGetOutputPortSampleTime(S, 0) == -1.0) {
    tqSetOutputPortSampleTime(S, 0, period / e);
    tqSetOutputPortOffsetTime(S, 0, offset);
  }
}

void mdlSetOutputPortSampleTime(TesStruct *S, int, double period, double offset) {
  const int e = rateFactor(S);
  if (period == 0.0 && e != 1) return raiseSharedError(S, "sampTimeNotDiscreteNonConst");
  const bool inheritedRule = period == -1.0 && offset <= -1.0;
  if (inheritedRule && !inheritedRuleAllowed(S)) return raiseError(S, "multirateNotAllowed");
  tqSetOutputPortSampleTime(S, 0, period);
  tqSetOutputPortOffsetTime(S, 0, offset);
  const double inputPeriod = inheritedRule ? period : period * e;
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

}  // namespace firinterp
