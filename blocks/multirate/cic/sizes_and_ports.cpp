// The block's shape (parameters, ports, options) and the propagation of port dimensions, frame
// status, sample times and complexity.
#include <DSPTesCommon.h>

#include <msgids/msg_id_build.h>
#include <qy.h>

#include <climits>
#include <string>

#include "cic_block_methods.h"
#include "cic_messages.h"
#include "cic_params.h"

namespace cicblock {

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptions = 0x25280002;
constexpr long long kWidthLimit = INT_MAX;

void raiseWidthLimit(TesStruct *S) {
  BaseMsgID id;
  const std::string limit = std::to_string(kWidthLimit);
  dspError(S, msgids::buildMsgID(id, msgids::kCatalogBlock, "outputWidthOverHWSizeLimit",
                                 std::string_view(tqGetPath(S)), std::string_view("1"), std::string_view(limit)));
}

int secondDim(const DimsInfo *d) { return d->numDims > 1 ? d->dims[1] : 1; }

// Rows and the channel count of a dimension record; no division for an empty signal.
int channelsOf(const DimsInfo *d) { return d->dims[0] > 0 ? d->width / d->dims[0] : 0; }

// Output rate relative to the input: R (interpolator), 1 / R (decimator) or 1.
double rateFactor(TesStruct *S) {
  const int R = resampleFactor(S);
  if (isCICDecimator(S)) {
    const int p = paramInt(S, param::kDecimInputProcessing);
    if (p == 1 || (p == 3 && tqGetInputPortFrameData(S, 0) == 1)) return 1.0;
    return 1.0 / R;
  }
  return paramInt(S, param::kInterpRateOption) == 1 ? 1.0 : R;
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  tqSetNumSampleTimes(S, isCICSingleRate(S) ? 1 : -1);
  if (!tqSetNumInputPorts(S, 1)) return;
  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortComplexSignal(S, 0, -1);
  tqSetInputPortDataType(S, 0, -1);
  tqSetInputPortSampleTime(S, 0, -1.0);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortRequiredContiguous(S, 0, true);
  if (!tqSetNumOutputPorts(S, 1)) return;
  if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetOutputPortFrameData(S, 0, -1);
  tqSetOutputPortComplexSignal(S, 0, -1);
  tqSetOutputPortDataType(S, 0, -1);
  tqSetOutputPortSampleTime(S, 0, -1.0);
  // Fixed-size signals only: the filter runs on frames of the compiled length, whose rows a
  // decimator divides by R, and no rule sets the output's current size.
  tqSetInputPortDimensionsMode(S, 0, 0);
  tqSetOutputPortDimensionsMode(S, 0, 0);
  if (!tqSetNumDWork(S, -1)) return;
  dspEnableVEL33PlusCodeGen(S);
  tqSetVELCG(S, true);
  tqSetUserData(S, nullptr);
  tqSetOptions(S, kOptions);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  if (isCICSingleRate(S)) {
    tqSetSampleTime(S, 0, -1.0);
    tqSetOffsetTime(S, 0, 0.0);
    return;
  }
  const double ti = tqGetInputPortSampleTime(S, 0), to = tqGetOutputPortSampleTime(S, 0);
  if ((ti == -1.0 || to == -1.0) && tqGetSampleTime(S, 0) != -1.0) return raiseSharedError(S, "sampleTimePropFailed");
  if (ti == 0.0 || to == 0.0) return raiseSharedError(S, "sampleTimeNotDiscrete");
  tqSetOutputPortOptimOpts(S, 0, isBlockMultiRate(S, 0, 0) ? 0 : 1);
  tqSetInputPortOptimOpts(S, 0, 1);
  tqSetInputPortOverWritable(S, 0, false);
}

void mdlSetInputPortSampleTime(TesStruct *S, int, double t, double o) {
  const double f = rateFactor(S);
  if (t == 0.0 && f != 1.0) return raiseSharedError(S, "sampTimeNotDiscreteNonConst");
  if (t == -1.0 && o <= -1.0) {
    if (f != 1.0) return raiseError(S, "multirateNotAllowed");
    tqSetInputPortSampleTime(S, 0, t);
    tqSetInputPortOffsetTime(S, 0, o);
    if (tqGetOutputPortSampleTime(S, 0) == -1.0) {
      tqSetOutputPortSampleTime(S, 0, t);
      tqSetOutputPortOffsetTime(S, 0, o);
    }
    return;
  }
  tqSetInputPortSampleTime(S, 0, t);
  tqSetInputPortOffsetTime(S, 0, o);
  if (tqGetOutputPortSampleTime(S, 0) == -1.0) {
    tqSetOutputPortSampleTime(S, 0, t / f);
    tqSetOutputPortOffsetTime(S, 0, o);
  }
}

void mdlSetOutputPortSampleTime(TesStruct *S, int, double t, double o) {
  const double f = rateFactor(S);
  if (t == 0.0 && f != 1.0) return raiseSharedError(S, "sampTimeNotDiscreteNonConst");
  const bool inheritedRule = t == -1.0 && o <= -1.0;
  if (inheritedRule && f != 1.0) return raiseError(S, "multirateNotAllowed");
  tqSetOutputPortSampleTime(S, 0, t);
  tqSetOutputPortOffsetTime(S, 0, o);
  if (tqGetInputPortSampleTime(S, 0) == -1.0) {
    tqSetInputPortSampleTime(S, 0, inheritedRule ? t : t * f);
    tqSetInputPortOffsetTime(S, 0, o);
  }
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *d) {
  if (!tqSetInputPortDimensionInfo(S, port, d)) return;
  if (d->numDims < 1 || d->numDims > 2) return raiseSharedError(S, "inputNot1D2D");
  const int rows = d->dims[0], R = resampleFactor(S), C = channelsOf(d);
  if (rows < 0 || R < 1) return;
  if (isCICDecimator(S)) {
    const int p = paramInt(S, param::kDecimInputProcessing);
    const bool frames = p == 1 || (p != 2 && tqGetInputPortFrameData(S, 0) == 1);
    if (!frames) {
      tqSetOutputPortDimensionInfo(S, 0, d);
      return;
    }
    if (rows % R != 0) return raiseError(S, "inputNotMultDecFac");
    tqSetOutputPortMatrixDimensions(S, 0, rows / R, p == 1 ? C : secondDim(d));
    return;
  }
  if (paramInt(S, param::kInterpRateOption) == 2) {
    tqSetOutputPortDimensionInfo(S, 0, d);
    return;
  }
  if (paramInt(S, param::kInterpInputProcessing) == 1) {
    if (static_cast<long long>(rows) * R > kWidthLimit) return raiseWidthLimit(S);
    tqSetOutputPortMatrixDimensions(S, 0, rows * R, C);
    return;
  }
  if (d->numDims == 2 && d->dims[0] > 1 && d->dims[1] > 1) return raiseError(S, "interp2DSamInNotSupp");
  if (static_cast<long long>(R) * d->width > kWidthLimit) return raiseWidthLimit(S);
  tqSetOutputPortMatrixDimensions(S, 0, R, d->width);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *d) {
  if (!tqSetOutputPortDimensionInfo(S, port, d)) return;
  if (d->numDims < 1 || d->numDims > 2) return raiseSharedError(S, "outputNot1D2D");
  const int rows = d->dims[0], R = resampleFactor(S), C = channelsOf(d);
  if (rows < 0 || R < 1) return;
  if (isCICDecimator(S)) {
    const int p = paramInt(S, param::kDecimInputProcessing);
    if (p == 1 || (p != 2 && tqGetOutputPortFrameData(S, 0) == 1)) {
      if (static_cast<long long>(rows) * R > kWidthLimit) return raiseWidthLimit(S);
      tqSetInputPortMatrixDimensions(S, 0, rows * R, p == 1 ? C : secondDim(d));
      return;
    }
    tqSetInputPortDimensionInfo(S, 0, d);
    return;
  }
  if (paramInt(S, param::kInterpRateOption) == 2) {
    tqSetInputPortDimensionInfo(S, 0, d);
    return;
  }
  if (rows % R != 0) return raiseError(S, "outFrmSzNotMultIntFac");
  tqSetInputPortMatrixDimensions(S, 0, rows / R, C);
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  const int R = resampleFactor(S);
  if (isCICDecimator(S) && tqGetInputPortFrameData(S, 0) == 1) {
    if (!tqSetInputPortMatrixDimensions(S, 0, R, 1)) return;
    tqSetOutputPortMatrixDimensions(S, 0, 1, 1);
    return;
  }
  if (isCICDecimator(S) || paramInt(S, param::kInterpRateOption) == 2) {
    if (!tqSetInputPortVectorDimension(S, 0, 1)) return;
    tqSetOutputPortVectorDimension(S, 0, 1);
    return;
  }
  if (!tqSetInputPortMatrixDimensions(S, 0, 1, 1)) return;
  tqSetOutputPortMatrixDimensions(S, 0, R, 1);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int v) {
  tqSetInputPortFrameData(S, port, v);
  if (isCICDecimator(S)) {
    tqSetOutputPortFrameData(S, 0, v);
    return;
  }
  if (paramInt(S, param::kInterpRateOption) == 1) {
    const qyArray *p = tqGetYFcnParam(S, param::kInterpOutputFraming);
    const double *d = p ? qyGetPr(p) : nullptr;
    tqSetOutputPortFrameData(S, 0, d && qyGetNumberOfElements(p) > 0 && d[0] == 1.0 ? 1 : v);
    return;
  }
  tqSetOutputPortFrameData(S, 0, v);
  if (v != 0) raiseError(S, "inpNotMainInFrmSzSet");
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetInputPortComplexSignal(S, port, c);
  tqSetOutputPortComplexSignal(S, 0, c);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c) {
  tqSetOutputPortComplexSignal(S, port, c);
  tqSetInputPortComplexSignal(S, 0, c);
}

}  // namespace cicblock
