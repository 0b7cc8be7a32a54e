// Work vectors, run-time parameters and the checks made once the ports are compiled.
#include <DSPTesCommon.h>
#include <qy.h>

#include <string>

#include "block_methods.h"
#include "delay_layout.h"
#include "fixpt_settings.h"
#include "initial_conditions.h"
#include "runtime_dims.h"
#include "upgrade_hint.h"
#include "vfd_messages.h"
#include "vfd_params.h"
#include "vfd_user_data.h"

namespace vardelay {

namespace {

using namespace DSPTesCommon;

bool isVariableSize(const TesStruct *S, int port) { return tqGetInputPortDimensionsMode(S, port) == 1; }

void warnUpgradeIssues(TesStruct *S) {
  if (interpolationMode(S) != kWholeSample) return;
  const char *model = tqGetModelName(tqGetRootRecord(S));
  const std::string notice = digitalfilter::upgradeCheckHint(model ? model : "");
  if (!kSystemObject && tqGetInputPortWidth(S, 1) != 1) warn(S, "VarDelayNonScalarDelay", notice);
  const qyArray *ic = tqGetYFcnParam(S, param::kInitialConditions);
  if (!ic) return;
  const size_t e = qyGetNumberOfElements(ic);
  const int nd = static_cast<int>(qyGetNumberOfDimensions(ic));
  const qySize *icDims = qyGetDimensions(ic);
  const int inDims = tqGetInputPortNumDimensions(S, 0);
  const int *in = tqGetInputPortDimensions(S, 0);
  if (e > 1 && isFrameBased(S) && (nd <= 2 || (inDims != 1 && in[1] >= 2 && icDims[1] == 1))) {
    if (kSystemObject) return raiseError(S, "VarDelayFBFull");
    warn(S, "VarDelayFBFull", notice);
  }
  if (e > 1 && !isFrameBased(S)) {
    bool shaped = nd == inDims + 1;
    for (int k = 0; shaped && k < inDims; ++k) shaped = static_cast<int>(icDims[k]) == in[k];
    if (!shaped) {
      if (kSystemObject) return raiseError(S, "VarDelaySBFull");
      warn(S, "VarDelaySBFull", notice);
    }
  }
}

// Per-channel buffer length: the maximum delay and one more, or the frame when it is longer and
// the input has no direct feedthrough; plus half the filter length when interpolating.
int bufferWidth(TesStruct *S) {
  const int M = getMaxDelay(S);
  const int chans = numChannels(S), frame = frameLength(S);
  int perChannel = M + 1;
  if (directFeedthroughDisabled(S) && frame >= M + 1) perChannel = frame;
  if (interpolationMode(S) != kWholeSample) perChannel += filterRows(S) / 2;
  return chans * perChannel;
}

bool declareWorkVectors(TesStruct *S) {
  const bool farrow = interpolationMode(S) == kFarrow;
  const int inputType = tqGetInputPortDataType(S, 0);
  const int complexity = tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0;
  // The system-object build keeps the previous step's tap and channel counts.
  const bool tracked = kSystemObject && isFrameBased(S) && !directFeedthroughDisabled(S);
  const bool tracksTaps = tracked && isMultiTapDelay(S);
  const int own = farrow ? 3 : 2;
  if (!tqSetNumDWork(S, own + (tracked ? 1 : 0) + (tracksTaps ? 1 : 0))) return false;
  auto declareCount = [S](int index, const char *name) {
    tqSetDWorkName(S, index, name);
    tqSetDWorkWidth(S, index, 1);
    tqSetDWorkDataType(S, index, tes::kTypeInt32);
    tqSetDWorkComplexSignal(S, index, 0);
    tqSetDWorkUsedAsDState(S, index, true);
  };
  if (tracksTaps) declareCount(own, "PrevNumTaps");
  if (tracked) declareCount(own + (tracksTaps ? 1 : 0), "PrevNumChan");
  tqSetDWorkName(S, 0, "BUFF_OFFSET");
  tqSetDWorkWidth(S, 0, 1);
  tqSetDWorkDataType(S, 0, tes::kTypeInt32);
  tqSetDWorkComplexSignal(S, 0, 0);
  if (kSystemObject || isVariableSize(S, 0)) tqSetDWorkUsedAsDState(S, 0, true);
  tqSetDWorkName(S, 1, "BUFF");
  tqSetDWorkWidth(S, 1, bufferWidth(S));
  tqSetDWorkDataType(S, 1, inputType);
  tqSetDWorkComplexSignal(S, 1, complexity);
  tqSetDWorkUsedAsDState(S, 1, inputType >= 0 && inputType < 9);
  if (farrow) {
    // Fixed-point and integer data take the fixed-point cache, which keeps the polynomial
    // coefficients in the accumulator type.
    int type = tqGetOutputPortDataType(S, 0);
    if (!isInputFloat(S, 0)) {
      int wl = 0, fl = 0;
      getAccumWordFracLength(S, &wl, &fl);
      type = dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, OVERRIDE_DTYPE_INTERNAL);
    }
    tqSetDWorkName(S, 2, "PolyCoeffs");
    tqSetDWorkWidth(S, 2, filterRows(S));
    tqSetDWorkDataType(S, 2, type);
    tqSetDWorkComplexSignal(S, 2, complexity);
  }
  return true;
}

void registerRunTimeParams(TesStruct *S) {
  const int n = interpolationMode(S) != kWholeSample ? filterElements(S) : 0;
  const int inputType = tqGetInputPortDataType(S, 0);
  const int complexity = tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0;
  if (!tqSetNumRunTimeParams(S, n > 0 ? 2 : 1)) return raiseSharedError(S, "rtpAllocFailed");
  if (n > 0) {
    int type = inputType;
    // Fixed-point and built-in integer data (fixed point of fraction length 0) both hold the
    // filter in the coefficient setting's type: in an integer type it would round to zeros.
    const bool integerData = inputType >= tes::kTypeInt8 && inputType <= tes::kTypeUint32;
    if (isInputPortFixpt(S, 0) || integerData) {
      const double v = dspGetQyArrayDoubleValueWithMaxAbsVal(tqGetYFcnParam(S, param::kInterpolationFilter));
      int wl = 0, fl = 0;
      getCoefficientWordFracLength(S, v, true, &wl, &fl);
      type = dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, OVERRIDE_DTYPE_INTERNAL);
    }
    tqRegDlgParamAsRunTimeParam(S, param::kInterpolationFilter, 1, "FilterArgs", type);
  }
  tqRegDlgParamAsRunTimeParamFull(S, param::kInitialConditions, 0, "IC", inputType, complexity);
}

}  // namespace

void mdlSetWorkWidths(TesStruct *S) {
  const bool variable = isVariableSize(S, 0) || isVariableSize(S, 1);
  if (directFeedthroughDisabled(S) && variable) return raiseError(S, "varsizeNoDFT");
  warnUpgradeIssues(S);
  if (hasError(S)) return;
  if (tqGetSampleTime(S, 0) == 0.0) return raiseSharedError(S, "sampleTimeNotDiscrete");
  if (isFrameBased(S) && tqGetInputPortNumDimensions(S, 0) > 2) return raiseSharedError(S, "nDFrameNotSupported");
  if (!declareWorkVectors(S)) return;
  if (!variable) {
    checkDelayInputLayout(S);
    if (hasError(S)) return;
  }
  // The block's channel count and buffer length do not vary with the sizes of a step, so the
  // initial conditions are checked here for variable-size inputs too. (The system object keeps
  // to the check of the elements its copy reads.)
  if (!variable || !kSystemObject) {
    checkInitialConditions(S);
    if (hasError(S)) return;
  }
  registerRunTimeParams(S);
  if (hasError(S)) return;
  if constexpr (!kSystemObject) declareJacobianSize(S);
  if (kSystemObject || !tqIsStandaloneRecord(S)) tqSupportsMultipleExecInstances(S, true);
  if (isVariableSize(S, 0)) {
    tqSetSignalSizesComputeType(S, 0);
    static const int kPorts[] = {0};
    TesDimsDependInfo rule;
    rule.inputPorts = kPorts;
    rule.numInputPorts = 1;
    rule.simRule = outputDimsRule;
    tqAddOutputDimsDependencyRule(S, 0, &rule);
  }
}

}  // namespace vardelay
