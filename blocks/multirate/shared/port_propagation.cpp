#include "multirate/port_propagation.h"

#include <DSPTesCommon.h>
#include <multirate/block_messages.h>

namespace multirate {

using namespace DSPTesCommon;

bool setInputDims(TesStruct *S, int port, int rows, int cols, bool matrix) {
  if (!matrix) return tqSetInputPortVectorDimension(S, port, rows) != 0;
  return tqSetInputPortMatrixDimensions(S, port, rows, cols) != 0;
}

bool setOutputDims(TesStruct *S, int port, int rows, int cols, bool matrix) {
  if (!matrix) return tqSetOutputPortVectorDimension(S, port, rows) != 0;
  return tqSetOutputPortMatrixDimensions(S, port, rows, cols) != 0;
}

bool initializeFirPorts(TesStruct *S, bool coefficientPort) {
  const int inputs = coefficientPort ? 2 : 1;
  if (!tqSetNumInputPorts(S, inputs)) return false;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  for (int i = 0; i < inputs; ++i) {
    if (!tqSetInputPortDimensionInfo(S, i, &dynamic)) return false;
    tqSetInputPortDirectFeedThrough(S, i, 1);
    tqSetInputPortDataType(S, i, -1);
    tqSetInputPortComplexSignal(S, i, -1);
    tqSetInputPortSampleTime(S, i, -1.0);
    tqSetInputPortFrameData(S, i, -1);
    tqSetInputPortRequiredContiguous(S, i, true);
  }
  if (!tqSetNumOutputPorts(S, 1)) return false;
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return false;
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortSampleTime(S, 0, -1.0);
  tqSetOutputPortFrameData(S, 0, -1);
  return true;
}

void initializeDimensionsModes(TesStruct *S, bool variable, TesDimsModeFcn rule) {
  if (variable) {
    tqSetInputPortDimensionsMode(S, 0, -1);
    tqSetOutputPortDimensionsMode(S, 0, -1);
    tqRegMdlSetInputPortDimensionsModeFcn(S, rule);
  } else {
    tqSetInputPortDimensionsMode(S, 0, 0);
    tqSetOutputPortDimensionsMode(S, 0, 0);
  }
}

bool finishFirSizes(TesStruct *S, uint32_t options) {
  if (!tqSetNumDWork(S, -1)) return false;
  dspEnableVEL33PlusCodeGen(S);
  tqSetVELCG(S, true);
  tqSetOptions(S, options);
  tqSetUserData(S, nullptr);
  return true;
}

void initializeMultirateSampleTimes(TesStruct *S, bool singleRate) {
  if (singleRate) {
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

void checkCoefficientPortDims(TesStruct *S, const DimsInfo *info) {
  int above = 0;
  for (int i = 0; i < info->numDims; ++i) above += info->dims[i] > 1 ? 1 : 0;
  if (above > 1) raiseSharedError(S, "inputNotVector");
}

namespace {

void setInputSampleTimes(TesStruct *S, double period, double offset) {
  for (int i = 0; i < tqGetNumInputPorts(S); ++i) {
    tqSetInputPortSampleTime(S, i, period);
    tqSetInputPortOffsetTime(S, i, offset);
  }
}

}  // namespace

void propagateInputSampleTime(TesStruct *S, double period, double offset, const RateChange &rate) {
  const int f = rate.factor;
  if (period == 0.0 && f != 1) return raiseSharedError(S, "sampTimeNotDiscreteNonConst");
  if (period == -1.0 && offset <= -1.0) {
    if (!rate.inheritedRuleAllowed) return raiseError(S, "multirateNotAllowed");
    setInputSampleTimes(S, period, offset);
    if (tqGetOutputPortSampleTime(S, 0) == -1.0) {
      tqSetOutputPortSampleTime(S, 0, period);
      tqSetOutputPortOffsetTime(S, 0, offset);
    }
    return;
  }
  setInputSampleTimes(S, period, offset);
  if (tqGetOutputPortSampleTime(S, 0) == -1.0) {
    tqSetOutputPortSampleTime(S, 0, rate.decimates ? f * period : period / f);
    tqSetOutputPortOffsetTime(S, 0, offset);
  }
}

void propagateOutputSampleTime(TesStruct *S, double period, double offset, const RateChange &rate) {
  const int f = rate.factor;
  if (period == 0.0 && f != 1) return raiseSharedError(S, "sampTimeNotDiscreteNonConst");
  const bool inheritedRule = period == -1.0 && offset <= -1.0;
  if (inheritedRule && !rate.inheritedRuleAllowed) return raiseError(S, "multirateNotAllowed");
  tqSetOutputPortSampleTime(S, 0, period);
  tqSetOutputPortOffsetTime(S, 0, offset);
  const double inputPeriod = inheritedRule ? period : rate.decimates ? period / f : period * f;
  for (int i = 0; i < tqGetNumInputPorts(S); ++i) {
    if (tqGetInputPortSampleTime(S, i) != -1.0) continue;
    tqSetInputPortSampleTime(S, i, inputPeriod);
    tqSetInputPortOffsetTime(S, i, offset);
  }
}

void propagateInputComplexity(TesStruct *S, int port, int c, bool coefficientPort,
                              CoefficientRule coefficientsComplex) {
  tqSetInputPortComplexSignal(S, port, c);
  if (isInputPortUnsignedFixpt(S, port) && c == 1) return raiseSharedError(S, "unsgnFixptNotReal");
  if (coefficientPort) {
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
  const bool coeffsComplex = coefficientsComplex(S);
  if (tqGetOutputPortComplexSignal(S, 0) == -1) tqSetOutputPortComplexSignal(S, 0, coeffsComplex ? 1 : c);
  const int in = tqGetInputPortComplexSignal(S, 0);
  const int expected = coeffsComplex || in == 1 ? 1 : 0;
  if (in != -1 && tqGetOutputPortComplexSignal(S, 0) != expected) raiseError(S, "outNotCmpxWhenInFiltCmpx");
}

void propagateOutputComplexity(TesStruct *S, int port, int c, bool coefficientPort,
                               CoefficientRule coefficientsComplex) {
  tqSetOutputPortComplexSignal(S, port, c);
  if (!coefficientPort) {
    const bool coeffsComplex = coefficientsComplex(S);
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

}  // namespace multirate
