// The To Audio Device block's parameters, ports and work vector.
#include "audioout_methods.h"

#include <DSPTesCommon.h>
#include <tes_services.h>
#include <signalmgmt/dims_mode.h>

#include "audioout_settings.h"

namespace audio::out {

namespace {

using namespace DSPTesCommon;


struct Check {
  int dimensions;
  bool integer;
  int valueKind;
  double low, high;
};

bool checkValue(TesStruct *S, int index, const char *fragmentKey, const Check &c) {
  dspParamCheckerID checker(PRODUCT_PREFIX_DSP);
  checker.setDimensionsCheck(c.dimensions);
  checker.setComplexityCheck(1);
  if (c.integer) checker.setIntegerValuedCheck(1);
  if (c.valueKind == PARAM_VALUE_INSIDE_RANGE)
    checker.setValueCheck(c.valueKind, c.low, c.high, PARAM_CHECK_ALL_ELEMENTS);
  else
    checker.setValueCheck(c.valueKind, c.low);
  return checker.check(S, index, fragment(fragmentKey), 0, 0);
}

bool checkDeviceName(TesStruct *S) {
  if (paramEmpty(S, param::kDeviceName) || !paramIsChar(S, param::kDeviceName)) {
    raiseError(S, "deviceNameEmpty");
    return false;
  }
  return true;
}

bool checkChannelMapping(TesStruct *S) {
  if (paramOn(S, param::kDefaultChannelMap)) return true;
  return checkValue(S, param::kChannelMap, "mapBlkOutputChannelMapping", {PARAM_DIMS_VECTOR, true, PARAM_VALUE_GREATER, 0, 0});
}

void checkNumberOfBuffersFlavour(TesStruct *S) {
  if (!checkDeviceName(S) || !dspIsCheckboxParamValid(S, param::kInheritSampleRate)) return;
  if (!paramOn(S, param::kInheritSampleRate) &&
      !checkValue(S, param::kSampleRate, "mapBlkSampleRate", {PARAM_DIMS_SCALAR, false, PARAM_VALUE_GREATER, 0, 0}))
    return;
  if (!dspIsPopupParamValid(S, param::kDeviceOption, 1, 6)) return;
  if (!checkValue(S, param::kNumBuffers, "mapBlkNumBuffers", {PARAM_DIMS_SCALAR, true, PARAM_VALUE_GREATER, 1, 0})) return;
  if (!checkValue(S, param::kBufferSize, "mapBlkDeviceBufferSize",
                  {PARAM_DIMS_SCALAR, true, PARAM_VALUE_INSIDE_RANGE, 1, 65536}))
    return;
  if (!dspIsCheckboxParamValid(S, param::kDefaultChannelMap) || !checkChannelMapping(S)) return;
  if (!dspIsCheckboxParamValid(S, param::kCountOutput)) return;
  dspIsCheckboxParamValid(S, param::kBufferSizeFromDialog);
}

void checkQueueDurationFlavour(TesStruct *S) {
  if (!checkDeviceName(S) || !dspIsCheckboxParamValid(S, param::kInheritSampleRate)) return;
  if (!paramOn(S, param::kInheritSampleRate) &&
      !checkValue(S, param::kSampleRate, "mapBlkSampleRate",
                  {PARAM_DIMS_SCALAR, false, PARAM_VALUE_INSIDE_RANGE, 1, 1000000}))
    return;
  if (!dspIsPopupParamValid(S, param::kDeviceOption, 1, 6)) return;
  if (!dspIsCheckboxParamValid(S, param::kAutomaticBufferSize)) return;
  if (!paramOn(S, param::kAutomaticBufferSize) &&
      !checkValue(S, param::kBufferSize, "mapBlkDeviceBufferSize",
                  {PARAM_DIMS_SCALAR, true, PARAM_VALUE_INSIDE_RANGE, 1, 65536}))
    return;
  if (!checkValue(S, param::kQueueSeconds, "mapBlkQueueDuration",
                  {PARAM_DIMS_SCALAR, false, PARAM_VALUE_INSIDE_RANGE, 0, 1024}))
    return;
  if (!dspIsCheckboxParamValid(S, param::kDefaultChannelMap) || !checkChannelMapping(S)) return;
  dspIsCheckboxParamValid(S, param::kCountOutput);
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if constexpr (kQueueDuration)
    checkQueueDurationFlavour(S);
  else
    checkNumberOfBuffersFlavour(S);
}

void mdlInitializeSizes(TesStruct *S) {
  if (!registerYFunctionParams(S, param::kCount)) return;
  if constexpr (kQueueDuration) {
    for (int i = 0; i < param::kCount; ++i) tqSetYFcnParamNotTunable(S, i);
    tqSetYFcnParamTunable(S, param::kSampleRate, 1);
    tqSetYFcnParamTunable(S, param::kBufferSize, 1);
    tqSetYFcnParamTunable(S, param::kQueueSeconds, 1);
  } else {
    // The last parameter keeps the host's default tunability.
    for (int i = 0; i < param::kBufferSizeFromDialog; ++i) tqSetYFcnParamNotTunable(S, i);
  }
  if (tqGetYFcnParamsCount(S) != param::kCount) return;

  const bool countPort = hasCountOutput(S);
  if (!tqSetNumInputPorts(S, 1)) return;
  if (!tqSetNumOutputPorts(S, countPort ? 1 : 0)) return;
  tqSetNumSampleTimes(S, 1);
  tqSetTesStateCompliance(S, 2);

  DimsInfo dynamic = tqGetDefaultDimsInfo();
  if (!tqSetInputPortDimensionInfo(S, 0, &dynamic)) return;
  tqSetInputPortDataType(S, 0, -1);
  // Samples are real: a complex signal is refused in propagation, not played as its parts.
  tqSetInputPortComplexSignal(S, 0, 0);
  tqSetInputPortFrameData(S, 0, -1);
  tqSetInputPortRequiredContiguous(S, 0, true);
  tqSetInputPortDirectFeedThrough(S, 0, 1);
  tqSetInputPortOptimOpts(S, 0, 0);
  tqSetInputPortDimensionsMode(S, 0, -1);
  tqRegMdlSetInputPortDimensionsModeFcn(S, signalmgmt::acceptInputPortDimensionsMode);

  if (countPort && !declareCountOutput(S, 0)) return;

  finishDeviceSizes(S);
  tqSetModelReferenceSampleTimeInheritanceRule(S, 1);
  if (!kQueueDuration && S->callInfo.service) S->callInfo.service(S, tes::kSvcSetting338, 1, nullptr);
}

void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId) {
  switch (dataTypeId) {
    case 0: case 1: case 3: case 4: case 6: tqSetInputPortDataType(S, port, dataTypeId); return;
    default: raiseError(S, "inputNotU8I16I32FlDataType");
  }
}

void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (info->numDims != 1 && info->numDims != 2) return raiseSharedError(S, "inputNotOneOrTwoDim");
  if (info->numDims == 2 && info->dims[1] >= 256) return raiseError(S, "numChansGT255");
  tqSetInputPortDimensionInfo(S, port, info);
}

void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info) {
  if (info->numDims != 1) return raiseSharedError(S, "outputNot1D");
  tqSetOutputPortDimensionInfo(S, port, info);
}

void mdlSetWorkWidths(TesStruct *S) { declareHostLibraryWork(S, 1, "AudioDeviceLib"); }

}  // namespace audio::out
