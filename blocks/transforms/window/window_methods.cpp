// The window block's parameter checks, ports, sample times and port propagation.
#include <DSPTesCommon.h>
#include <msgids/msg_id_build.h>
#include <qy.h>

#include <cmath>
#include <string_view>

#include "wavelet_build.h"
#include "wavelet_params.h"
#include "window_block.h"

namespace window {

using namespace DSPTesCommon;
using wavelet::hasError;
using wavelet::msgFragment;
using wavelet::paramDouble;
using wavelet::paramInt;
using wavelet::raiseError;
using wavelet::raiseSharedError;

namespace {

constexpr uint32_t kOptions = 0x23280100;
// Supported types, one bit per type class: input and applied output double, single, the signed
// integers and signed fixed point (also as scaled doubles); the window output every numeric type
// but boolean.
constexpr unsigned kAppliedTypes = 0x2257;
constexpr unsigned kWindowTypes = 0x66FF;

bool ownsSampling(int type) { return type == 2 || type == 5 || type == 6 || type == 7; }

// Tunability code of parameters 5 .. 9: 2 for the one(s) the window type owns.
int tunability(const TesStruct *S, int index) {
  const int type = paramInt(S, param::kType);
  if (index == param::kType) return 2;
  const bool owned = (index == param::kSampling && ownsSampling(type)) || (index == param::kAttenuation && type == 4) ||
                     (index == param::kBeta && type == 8) ||
                     ((index == param::kSidelobes || index == param::kSidelobeLevel) && type == 9);
  return owned ? 2 : 0;
}

bool checkScalar(TesStruct *S, int index, bool integer, int valueKind, const char *fragment) {
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setTypeCheck(PARAM_TYPE_DOUBLE);
  checker.setComplexityCheck(1);
  checker.setDimensionsCheck(PARAM_DIMS_SCALAR);
  checker.setBasicCheck(true, true);
  checker.setValueClassCheck(PARAM_VALUE_CLASS_REAL);
  if (integer) checker.setIntegerValuedCheck(1);
  checker.setValueCheck(valueKind, 0.0, 0.0);
  resource_core::BaseMsgID name;
  return checker.check(S, index, msgFragment(name, fragment), 1, 0);
}

// One element, finite, real double, integer-valued, in [lo, hi].
bool isIntegerIn(const TesStruct *S, int index, double lo, double hi) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || !qyIsDouble(p) || qyIsComplex(p) || qyGetNumberOfElements(p) != 1) return false;
  const double v = qyGetScalar(p);
  return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi;
}

// A fixed-point setting (mode popup, word length, fraction length).
bool checkSetting(TesStruct *S, int mode, std::string_view name) {
  if (!dspIsPopupParamValid(S, mode, -2, 5)) return false;
  const double m = paramDouble(S, mode);
  resource_core::BaseMsgID fragment, id;
  if ((m == 0.0 || m == 1.0) &&
      !dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128).check(S, mode + 1, msgFragment(fragment, "mapBlkWordLength"), 1, 0)) {
    DSPTesCommon::dspError(S, msgids::buildMsgID(id, msgids::kCatalogSharedSystem, "sgnFixptWdLenWrong1", name));
    return false;
  }
  if (m == 0.0 &&
      !dspGetFracLengthChecker(PRODUCT_PREFIX_DSP).check(S, mode + 2, msgFragment(fragment, "mapBlkFractionLength"), 1, 0)) {
    DSPTesCommon::dspError(S, msgids::buildMsgID(id, msgids::kCatalogSharedSystem, "fixptFracLenNotInt1", name));
    return false;
  }
  return !hasError(S);
}

bool isUnsized(TesStruct *S, int port, bool output) {
  return (output ? tqGetOutputPortWidth(S, port) : tqGetInputPortWidth(S, port)) == -1;
}

void setWindowPortRows(TesStruct *S, int rows) {
  const int w = windowPort(S);
  if (w < 0) return;
  if (!isUnsized(S, w, true)) return raiseSharedError(S, "backPropNotSupported");
  tqSetOutputPortMatrixDimensions(S, w, rows, 1);
}

}  // namespace

bool windowTypeSupportsVarSize(const TesStruct *S) {
  return paramInt(S, param::kSampling) == 2 && ownsSampling(paramInt(S, param::kType));
}

void setInputPortDimensionsMode(TesStruct *S, int port, int mode) {
  tqSetInputPortDimensionsMode(S, port, mode);
  tqSetOutputPortDimensionsMode(S, 0, mode);
  if (operationMode(S) == kBoth) tqSetOutputPortDimensionsMode(S, 1, mode);
}

int operationMode(const TesStruct *S) { return paramInt(S, param::kMode); }
int appliedPort(const TesStruct *S) { return operationMode(S) == kGenerate ? -1 : 0; }
int windowPort(const TesStruct *S) {
  const int m = operationMode(S);
  return m == kGenerate ? 0 : (m == kBoth ? 1 : -1);
}

int windowLength(TesStruct *S) {
  if (operationMode(S) == kGenerate) return tqGetOutputPortWidth(S, 0);
  const int *d = tqGetInputPortDimensions(S, 0);
  return tqGetInputPortNumDimensions(S, 0) >= 1 && d ? d[0] : tqGetInputPortWidth(S, 0);
}

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kMode, 1, 3)) return;
  if (operationMode(S) == kGenerate) {
    if (!checkScalar(S, param::kLength, true, PARAM_VALUE_GREATER, "mapBlkWindowLength"))
      return raiseError(S, "winLenNotIntSclGt0");
    if (!dspIsPopupParamValid(S, param::kSampleMode, 1, 2)) return;
    if (paramInt(S, param::kSampleMode) == 1) {
      const qyArray *t = tqGetYFcnParam(S, param::kSampleTime);
      const bool empty = !t || qyGetNumberOfElements(t) == 0;
      if (!(empty && tqGetTesMode(S) == 1)) {
        if (!checkScalar(S, param::kSampleTime, false, PARAM_VALUE_NONE, "mapBlkSampleTime"))
          return raiseSharedError(S, "sampleTimeNotRealScal");
        const double ts = paramDouble(S, param::kSampleTime);
        if (!(ts > 0.0 || ts == -1.0)) return raiseSharedError(S, "sampleTimeNotDiscrete");
      }
    }
  }
  if (!dspIsPopupParamValid(S, param::kType, 1, 11)) return;
  const int type = paramInt(S, param::kType);
  if (ownsSampling(type) && !dspIsPopupParamValid(S, param::kSampling, 1, 2)) return;
  if (type == 4 && !checkScalar(S, param::kAttenuation, false, PARAM_VALUE_AT_LEAST, "mapBlkStopbandAttenuation"))
    return raiseError(S, "stopbdAttenNeg");
  if (type == 8 && !checkScalar(S, param::kBeta, false, PARAM_VALUE_NONE, "mapBlkBeta"))
    return raiseError(S, "betaNotRealScalar");
  if (type == 9) {
    if (!checkScalar(S, param::kSidelobes, true, PARAM_VALUE_GREATER, "mapBlkNumberOfSidelobes"))
      return raiseError(S, "numSidelobsNotGt0");
    if (!checkScalar(S, param::kSidelobeLevel, false, PARAM_VALUE_AT_MOST, "mapBlkMaximumSidelobeLevel"))
      return raiseError(S, "maxSidelobNotLe0");
  }
  if (type == 11 && !dspIsCheckboxParamValid(S, param::kUserHasArgs)) return;
  if (!isIntegerIn(S, param::kCustomFloat, 0, 1)) return raiseSharedError(S, "custFloatArgWrong");
  if (!isIntegerIn(S, param::kIsSigned, 0, 1)) return raiseSharedError(S, "isSignedArgWrong");
  if (!isIntegerIn(S, param::kDataTypeId, -3, 8)) return raiseSharedError(S, "dataTypeUnknown");
  resource_core::BaseMsgID fragment;
  const bool isSigned = paramInt(S, param::kIsSigned) != 0;
  if (!dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, isSigned ? 2 : 1, 128)
           .check(S, param::kWordLength, msgFragment(fragment, "mapBlkWordLength"), 1, 0))
    return raiseSharedError(S, isSigned ? "sgnFixptWdLenWrong" : "unsgnFixptWdLenWrong");
  if (!dspGetFracLengthChecker(PRODUCT_PREFIX_DSP).check(S, param::kFracLength, msgFragment(fragment, "mapBlkFractionLength"), 1, 0))
    return raiseSharedError(S, "fixptFracLenNotInt");
  if (!checkSetting(S, param::kWindowSetting, "first coefficient")) return;
  if (!checkSetting(S, param::kProductSetting, "product output")) return;
  if (!checkSetting(S, param::kOutputSetting, "output")) return;
  if (dspIsPopupParamValid(S, param::kRounding, 1, 7)) dspIsPopupParamValid(S, param::kOverflow, 1, 2);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqAllowSignalsWithMoreThan2D(S);
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  tqSetTesStateCompliance(S, 1);
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamTunable(S, i, i >= 4 && i <= 9 ? tunability(S, i) : 0);
  const int mode = operationMode(S);
  const int inputs = mode == kGenerate ? 0 : 1;
  if (!tqSetNumInputPorts(S, inputs)) return;
  const DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (inputs) {
    if (!tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
    tqSetInputPortDataType(S, 0, -1);
    tqSetInputPortFrameData(S, 0, -1);
    tqSetInputPortComplexSignal(S, 0, -1);
    tqSetInputPortRequiredContiguous(S, 0, true);
    tqSetInputPortDirectFeedThrough(S, 0, 1);
    tqSetInputPortOptimOpts(S, 0, 1);
    tqSetInputPortOverWritable(S, 0, true);
  }
  if (!tqSetNumOutputPorts(S, mode == kBoth ? 2 : 1)) return;
  const int w = windowPort(S);
  if (w >= 0) {
    tqSetOutputPortFrameData(S, w, 0);
    tqSetOutputPortComplexSignal(S, w, 0);
    tqSetOutputPortOptimOpts(S, w, 0);
    if (mode == kBoth) {
      tqSetOutputPortDataType(S, w, -1);
      if (!tqSetOutputPortDimensionInfo(S, w, &dynamic)) return;
    } else {
      resource_core::BaseMsgID name;
      dspParam L(S, PRODUCT_PREFIX_DSP, param::kLength, msgFragment(name, "mapBlkWindowLength"));
      if (hasError(S)) return;
      const double len = L.isEmpty() ? 1.0 : L.getRealValueAsDouble(0);
      const int rows = len >= 1.0 && len <= 67108864.0 ? static_cast<int>(len) : 1;
      if (!tqSetOutputPortMatrixDimensions(S, w, rows, 1)) return;
      setGeneratedWindowDataType(S, w, true);
      if (hasError(S)) return;
    }
  }
  if (appliedPort(S) >= 0) {
    if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
    tqSetOutputPortFrameData(S, 0, -1);
    tqSetOutputPortComplexSignal(S, 0, -1);
    tqSetOutputPortDataType(S, 0, -1);
    tqSetOutputPortOptimOpts(S, 0, 1);
  }
  if (mode == kGenerate) {
    tqSetOutputPortDimensionsMode(S, 0, 0);
  } else {
    for (int p = 0; p < (mode == kBoth ? 2 : 1); ++p) tqSetOutputPortDimensionsMode(S, p, -1);
    tqSetInputPortDimensionsMode(S, 0, -1);
    tqRegMdlSetInputPortDimensionsModeFcn(S, setInputPortDimensionsMode);
  }
  tqSetNumSampleTimes(S, 1);
  tqSetUserData(S, nullptr);
  tqSetModelReferenceNormalModeSupport(S, 2);
  tqSetOptions(S, kOptions);
  tqSetVELCG(S, true);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  if (operationMode(S) != kGenerate) {
    tqSetSampleTime(S, 0, -1.0);
    tqSetOffsetTime(S, 0, 0.0);
    if (isInputVariableSize(S, 0) && !windowTypeSupportsVarSize(S)) raiseError(S, "winTypeNotSuppVarDim");
    return;
  }
  if (paramInt(S, param::kSampleMode) == 2) {
    tqSetSampleTime(S, 0, 0.0);
    tqSetOffsetTime(S, 0, 1.0);
    return;
  }
  resource_core::BaseMsgID name;
  dspParam t(S, PRODUCT_PREFIX_DSP, param::kSampleTime, msgFragment(name, "mapBlkSampleTime"));
  if (hasError(S)) return;
  tqSetSampleTime(S, 0, t.isEmpty() ? -1.0 : t.getRealValueAsDouble(0));
  tqSetOffsetTime(S, 0, 0.0);
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetInputPortDimensionInfo(S, port, info)) return;
  if (operationMode(S) == kGenerate) return raiseError(S, "inputForGenModNotAllow");
  if (!isUnsized(S, 0, true)) return raiseSharedError(S, "backPropNotSupported");
  if (!tqSetOutputPortDimensionInfo(S, 0, info)) return;
  if (operationMode(S) == kBoth) setWindowPortRows(S, info->numDims >= 1 && info->dims ? info->dims[0] : info->width);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (!tqSetOutputPortDimensionInfo(S, port, info)) return;
  if (operationMode(S) == kGenerate) return raiseSharedError(S, "backPropNotSupported");
  if (port == windowPort(S)) return raiseError(S, "outputDimPropError");
  if (!isUnsized(S, 0, false)) return raiseError(S, "outputDimNotSet");
  if (!tqSetInputPortDimensionInfo(S, 0, info)) return;
  if (operationMode(S) == kBoth) {
    if (!isUnsized(S, 1, true)) return raiseError(S, "outputDimPropError");
    tqSetOutputPortMatrixDimensions(S, 1, info->numDims >= 1 && info->dims ? info->dims[0] : info->width, 1);
  }
}

void mdlSetDefaultPortDimensionInfo(TesStruct *S) {
  if (operationMode(S) == kGenerate || !isUnsized(S, 0, false)) return;
  int dims[2] = {64, 1};
  const DimsInfo info{64, 2, dims, nullptr};
  mdlSetInputPortDimensionInfo(S, 0, &info);
}

void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity) {
  if (operationMode(S) == kGenerate) return raiseError(S, "inCmplxtyPropError");
  tqSetInputPortComplexSignal(S, port, complexity);
  tqSetOutputPortComplexSignal(S, 0, complexity);
}

void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity) {
  if (port == windowPort(S)) return raiseError(S, "outCmplxtyPropError");
  tqSetOutputPortComplexSignal(S, port, complexity);
  tqSetInputPortComplexSignal(S, 0, complexity);
}

void mdlSetInputPortFrameData(TesStruct *S, int port, int frame) {
  tqSetInputPortFrameData(S, port, frame);
  if (appliedPort(S) >= 0) tqSetOutputPortFrameData(S, 0, frame);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId) {
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, 0, "", kAppliedTypes, 0)) return;
  if (!tqSetInputPortDataType(S, port, dataTypeId)) return;
  if (isFloating(dataTypeId)) {
    checkAndSetAllPortsToDblOrSngl(S, dataTypeId);
    return;
  }
  if (tqGetOutputPortDataType(S, 0) == -1) {
    setWindowedOutputFixptType(S);
    if (hasError(S)) return;
  }
  const int w = windowPort(S);
  if (w >= 0 && tqGetOutputPortDataType(S, w) == -1) setWindowOutputFixptType(S);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId) {
  const bool win = port == windowPort(S);
  if (!dspIsDataTypeSupported(S, dataTypeId, PRODUCT_PREFIX_DSP, 1, win ? "window" : "", win ? kWindowTypes : kAppliedTypes, 0))
    return;
  if (!tqSetOutputPortDataType(S, port, dataTypeId)) return;
  if (operationMode(S) == kGenerate) return;
  if (isFloating(dataTypeId)) {
    checkAndSetAllPortsToDblOrSngl(S, dataTypeId);
    return;
  }
  if (port == appliedPort(S)) {
    if (paramInt(S, param::kOutputSetting) == 2 && tqGetInputPortDataType(S, 0) == -1)
      tqSetInputPortDataType(S, 0, dataTypeId);
    const int w = windowPort(S);
    if (w >= 0 && tqGetOutputPortDataType(S, w) == -1) {
      setWindowOutputFixptType(S);
      if (hasError(S)) return;
    }
  }
  checkOutputTypeAgainstSettings(S, port, dataTypeId);
}

void mdlSetDefaultPortDataTypes(TesStruct *S) {
  if (operationMode(S) == kGenerate) {
    if (tqGetOutputPortDataType(S, 0) == -1) tqSetOutputPortDataType(S, 0, 0);
    return;
  }
  int in = tqGetInputPortDataType(S, 0);
  if (in == -1) {
    tqSetInputPortDataType(S, 0, 0);
    in = 0;
  }
  if (isFloating(in)) {
    checkAndSetAllPortsToDblOrSngl(S, in);
    return;
  }
  if (tqGetOutputPortDataType(S, 0) == -1) {
    setWindowedOutputFixptType(S);
    if (hasError(S)) return;
  }
  if (operationMode(S) == kBoth && tqGetOutputPortDataType(S, 1) == -1) setWindowOutputFixptType(S);
}

}  // namespace window
