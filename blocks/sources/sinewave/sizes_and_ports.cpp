// The sine wave block's sizes, sample times, output data type, tuning, code-generation entry and
// termination.
#include <DSPTesCommon.h>

#include <algorithm>

#include "block_methods.h"
#include "sine_messages.h"
#include "sine_params.h"
#include "sine_user_data.h"

namespace sinewave {

namespace {

using namespace DSPTesCommon;

constexpr uint32_t kOptions = 0x21280002;

bool sineOutputOverrideApplies(TesStruct *S) {
  const int d = paramInt(S, param::kDataType);
  if (d == tes::kTypeBoolean) return false;
  const int a = getDTOverrideAppliesToFlag(S);
  if (a == DSP_DT_OVERRIDE_APPLIES_TO_ALL) return true;
  if (static_cast<unsigned>(d) <= 1 && a == DSP_DT_OVERRIDE_APPLIES_TO_FLOATING_POINT) return true;
  return d == -2 && paramInt(S, param::kCustomFloat) != 1 && a == DSP_DT_OVERRIDE_APPLIES_TO_FIXED_POINT;
}

// The table-lookup output type: built-in, fixed point, or the model's override.
void setSineOutputDataType(TesStruct *S, int port, bool allowUnsigned) {
  int flag = getDTOverrideFlag(S);
  int overrideArg = 0;
  if (!sineOutputOverrideApplies(S)) {
    flag = 0;
    overrideArg = 1;
  }
  const int d = paramInt(S, param::kDataType);
  if (d == -1) {
    tqSetOutputPortDataType(S, port, -1);
    return;
  }
  if (flag == DSP_DT_OVERRIDE_DOUBLE) {
    tqSetOutputPortDataType(S, port, tes::kTypeDouble);
    return;
  }
  if (flag == DSP_DT_OVERRIDE_SINGLE) {
    tqSetOutputPortDataType(S, port, tes::kTypeSingle);
    return;
  }
  // A table holds both halves of the sine: an unsigned output would clip the negative half to 0,
  // so unsigned integer types are refused as unsigned fixed point is.
  if (!allowUnsigned && (d == tes::kTypeUint8 || d == tes::kTypeUint16 || d == tes::kTypeUint32))
    return raiseSharedError(S, "outputNotSigned");
  if (d < 0) {
    const bool isSigned = paramInt(S, param::kSigned) == 1;
    if (!allowUnsigned && !isSigned) return raiseSharedError(S, "outputNotSigned");
    dspSetOutputPortFixpt(S, port, paramInt(S, param::kWordLength), paramInt(S, param::kFractionLength),
                          isSigned ? 1 : 0, overrideArg, 0);
    return;
  }
  if (flag != DSP_DT_OVERRIDE_SCALED_DOUBLE) {
    tqSetOutputPortDataType(S, port, d);
    return;
  }
  if (d <= 1) {
    tqSetOutputPortDataType(S, port, tes::kTypeDouble);
    return;
  }
  const int wordLength = 8 * tqGetDataTypeSize(S, d);
  const bool isSigned = d == tes::kTypeInt8 || d == tes::kTypeInt16 || d == tes::kTypeInt32;
  dspSetOutputPortFixpt(S, port, wordLength, 0, isSigned ? 1 : 0, overrideArg, 0);
}

}  // namespace

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  tqSetModelReferenceSampleTimeInheritanceRule(S, 2);
  tqSetTesStateCompliance(S, 1);
  for (int i = 3; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  const bool discrete = isDiscrete(S);
  const double method = paramDouble(S, param::kMethod);
  const bool freqPhaseTunable = !discrete || method == 1.0;
  const bool ampTunable = !discrete || method != 2.0;
  tqSetYFcnParamTunable(S, param::kAmplitude, ampTunable ? 1 : 0);
  tqSetYFcnParamTunable(S, param::kFrequency, freqPhaseTunable ? 1 : 0);
  tqSetYFcnParamTunable(S, param::kPhase, freqPhaseTunable ? 1 : 0);

  if (!tqSetNumInputPorts(S, 0)) return;
  if (!tqSetNumOutputPorts(S, 1)) return;

  int spf = 1;
  if (discrete) {
    auto view = openView(S, param::kSamplesPerFrame);
    if (hasError(S)) return;
    if (!view->isEmpty()) spf = paramInt(S, param::kSamplesPerFrame);
  }
  int rows = spf, cols = 1;
  if (!notYetEvaluated(S, param::kAmplitude) && !notYetEvaluated(S, param::kFrequency) &&
      !notYetEvaluated(S, param::kPhase)) {
    int n = 0;
    bool column = false;
    for (int index : {param::kAmplitude, param::kFrequency, param::kPhase}) {
      auto view = openView(S, index);
      if (hasError(S)) return;
      n = std::max(n, view->getNumberOfElements());
      column = column || (view->getNumberOfElements() > 1 && view->isColumnVector());
    }
    if (column && spf == 1) {
      rows = n;
      cols = 1;
    } else {
      cols = n;
    }
  }
  tqSetOutputPortMatrixDimensions(S, 0, rows, cols);
  tqSetOutputPortFrameData(S, 0, paramDouble(S, param::kFrameBased) == 1.0 && spf != 1 ? 1 : 0);
  tqSetOutputPortComplexSignal(S, 0, isComplexOutput(S) ? 1 : 0);
  tqSetOutputPortOptimOpts(S, 0, 1);

  if (discrete && method == 2.0) {
    setSineOutputDataType(S, 0, false);
  } else {
    const int d = paramInt(S, param::kDataType);
    if (d == -1) {
      tqSetOutputPortDataType(S, 0, -1);
    } else if (static_cast<unsigned>(d) > 1) {
      return raiseError(S, "wrongTypesForLut");
    } else {
      const int flag = getDTOverrideFlag(S);
      if (sineOutputOverrideApplies(S) && flag != 0)
        tqSetOutputPortDataType(S, 0, flag == DSP_DT_OVERRIDE_SINGLE ? tes::kTypeSingle : tes::kTypeDouble);
      else
        tqSetOutputPortDataType(S, 0, d);
    }
  }

  if (!tqSetNumDWork(S, -1)) return;
  tqSetNumSampleTimes(S, 1);
  tqSetUserData(S, nullptr);
  tqSetModelReferenceNormalModeSupport(S, 2);
  dspEnableVEL33PlusCodeGen(S);
  tqSetOptions(S, kOptions);
  tqSetVELCG(S, true);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  if (isDiscrete(S)) {
    if (notYetEvaluated(S, param::kSampleTime) || notYetEvaluated(S, param::kSamplesPerFrame)) {
      tqSetSampleTime(S, 0, 1.0);
    } else {
      auto views = openViews(S, {param::kSamplesPerFrame, param::kSampleTime});
      if (!views) return;
      auto &[spf, ts] = *views;
      tqSetSampleTime(S, 0, ts->getRealValueAsDouble(0) * spf->getRealValueAsDouble(0));
    }
  } else {
    tqSetSampleTime(S, 0, 0.0);
  }
  tqSetOffsetTime(S, 0, 0.0);
}

void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId) {
  tqSetOutputPortDataType(S, port, dataTypeId);
  if (!isOutputPortSignedZeroBiasFixpt(S, port) && !isOutputFloatOrSignedInteger(S, port))
    return raiseSharedError(S, "outputNotSigned");
  if (isTableMode(S)) return;
  if (!isOutputDouble(S, 0) && !isOutputSingle(S, 0)) raiseError(S, "wrongTypesForLut");
}

void mdlProcessParameters(TesStruct *S) {
  auto views = openViews(S, {param::kFrequency, param::kPhase});
  if (!views) return;
  auto &[frequency, phase] = *views;
  const int nT = std::max(frequency->getNumberOfElements(), phase->getNumberOfElements());
  if (isTableMode(S)) {
    auto amplitude = openView(S, param::kAmplitude);
    if (hasError(S)) return;
    const int nA = amplitude->getNumberOfElements();
    if (nA != 1 && nA != nT) tqUpdateDlgParamAsRunTimeParam(S, isQuarterTable(S) ? 4 : 2);
    return;
  }
  if (isDiffMode(S) && isCodeGenMode(S)) {
    tqUpdateDlgParamAsRunTimeParam(S, 0);
    return;
  }
  tqUpdateDlgParamAsRunTimeParam(S, 0);
  if (isTrigMode(S)) {
    tqUpdateDlgParamAsRunTimeParam(S, 1);
    tqUpdateDlgParamAsRunTimeParam(S, 2);
    initTrigState(S, currentTaskTime(S));
    if (hasError(S)) return;
    reportMaxFrequency(S);
  } else if (isDiffMode(S)) {
    reportMaxFrequency(S);
  } else {
    tqUpdateDlgParamAsRunTimeParam(S, 1);
    tqUpdateDlgParamAsRunTimeParam(S, 2);
    reportMaxFrequency(S);
  }
}

void mdlOutputs(TesStruct *S, int) {
  auto *rec = static_cast<SineUserData *>(tqGetUserData(S));
  if (rec && rec->outputRoutine) rec->outputRoutine(S);
}

void mdlTerminate(TesStruct *S) {
  void *data = tqGetUserData(S);
  if (!data) return;
  tsFree(data);
  tqSetUserData(S, nullptr);
}

double currentTaskTime(const TesStruct *S) { return tqGetTaskTime(S, 0); }

}  // namespace sinewave
