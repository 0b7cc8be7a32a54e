// The From Audio Device block's parameters, ports, sample time and work vector.
#include "audioin_methods.h"

#include <DSPTesCommon.h>

#include "audioin_settings.h"

namespace audio::in {

namespace {

using namespace DSPTesCommon;


bool checkValue(TesStruct *S, int index, const char *fragmentKey, int dimensions, bool integer, int kind, double low,
                double high) {
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setDimensionsCheck(dimensions);
  checker.setComplexityCheck(1);
  if (integer) checker.setIntegerValuedCheck(1);
  if (kind == PARAM_VALUE_INSIDE_RANGE)
    checker.setValueCheck(kind, low, high, PARAM_CHECK_ALL_ELEMENTS);
  else
    checker.setValueCheck(kind, low);
  return checker.check(S, index, fragment(fragmentKey), 0, 0);
}

bool checkRange(TesStruct *S, int index, const char *fragmentKey, bool integer, double low, double high) {
  return checkValue(S, index, fragmentKey, PARAM_DIMS_SCALAR, integer, PARAM_VALUE_INSIDE_RANGE, low, high);
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if (paramEmpty(S, param::kDeviceName) || !paramIsChar(S, param::kDeviceName)) return raiseError(S, "deviceNameEmpty");
  if (!checkRange(S, param::kNumChannels, "mapBlkNumberOfChannels", true, 1, 256)) return;
  if (!checkRange(S, param::kSampleRate, "mapBlkSampleRate", false, 1, 1000000)) return;
  if (!dspIsPopupParamValid(S, param::kDeviceOption, 1, 6)) return;
  if (!dspIsCheckboxParamValid(S, param::kAutomaticBufferSize)) return;
  if (!paramOn(S, param::kAutomaticBufferSize) &&
      !checkRange(S, param::kBufferSize, "mapBlkDeviceBufferSize", true, 1, 65536))
    return;
  if (!checkRange(S, param::kQueueSeconds, "mapBlkQueueDuration", false, 0, 1024)) return;
  if (!checkRange(S, param::kFrameSize, "mapBlkFrameSize", true, 1, 65536)) return;
  if (!dspIsPopupParamValid(S, param::kDataType, 1, 6)) return;
  if (!dspIsCheckboxParamValid(S, param::kDefaultChannels)) return;
  if (!paramOn(S, param::kDefaultChannels) &&
      !checkValue(S, param::kChannelMap, "mapBlkInputChannelMapping", PARAM_DIMS_VECTOR, true, PARAM_VALUE_GREATER, 0, 0))
    return;
  dspIsCheckboxParamValid(S, param::kCountOutput);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
  tqSetYFcnParamTunable(S, param::kSampleRate, 1);
  tqSetYFcnParamTunable(S, param::kBufferSize, 1);
  tqSetYFcnParamTunable(S, param::kQueueSeconds, 1);
  if (tqGetYFcnParamsCount(S) != param::kCount) return;

  const bool countPort = hasCountOutput(S);
  if (!tqSetNumInputPorts(S, 0)) return;
  if (!tqSetNumOutputPorts(S, countPort ? 2 : 1)) return;
  tqSetNumSampleTimes(S, 1);
  tqSetTesStateCompliance(S, 2);

  if (tqGetTesMode(S) == 1 && paramEmpty(S, param::kFrameSize)) {
    DimsInfo dynamic = tqGetDefaultDimsInfo();
    if (!tqSetOutputPortDimensionInfo(S, 0, &dynamic)) return;
  } else {
    const int frameSize = paramInt(S, param::kFrameSize);
    if (!tqSetOutputPortMatrixDimensions(S, 0, frameSize, outputChannels(S))) return;
    tqSetOutputPortFrameData(S, 0, frameSize >= 2 && paramOn(S, param::kFrameBased) ? 1 : 0);
    tqSetOutputPortComplexSignal(S, 0, 0);
    tqSetOutputPortDataType(S, 0, outputDataTypeOf(paramInt(S, param::kDataType)));
  }
  tqSetOutputPortOptimOpts(S, 0, 0);
  if (countPort && !declareCountOutput(S, 1)) return;

  finishDeviceSizes(S);
}

void mdlInitializeSampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, paramInt(S, param::kFrameSize) / paramDouble(S, param::kSampleRate));
  tqSetOffsetTime(S, 0, 0.0);
}

void mdlSetWorkWidths(TesStruct *S) { declareHostLibraryWork(S, 1, "AudioDeviceLib"); }

}  // namespace audio::in
