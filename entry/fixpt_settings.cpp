#include <entry/fixpt_settings.h>
#include <entry/dialog_params.h>
#include <entry/service_accessors.h>
#include <entry/shared_msg_ids.h>

#include <DSPTesCommon.h>

namespace entry {
namespace {

using DSPTesCommon::dspError;

bool failed(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

void inputPortLengths(TesStruct *S, int *wordLength, int *fracLength) {
  *wordLength = DSPTesCommon::dspGetInputPortWordLength(S, 0);
  *fracLength = DSPTesCommon::dspGetInputPortFracLength(S, 0);
}

void paramLengths(TesStruct *S, const FixptSetting &setting, int *wordLength, int *fracLength) {
  *wordLength = getIntParam(S, setting.wordLength);
  *fracLength = getIntParam(S, setting.fractionLength);
}

}  // namespace

bool checkFixptSetting(TesStruct *S, const FixptSetting &setting,
                       const DSPTesCommon::dspParamCheckerID &wordLengthChecker,
                       const DSPTesCommon::dspParamCheckerID &fracLengthChecker) {
  if (!DSPTesCommon::dspIsPopupParamValid(S, setting.mode, -2, 5)) return false;
  const qyArray *modeParam = tqGetYFcnParam(S, setting.mode);
  const double mode = modeParam ? qyGetScalar(modeParam) : -1.0;
  if (mode != 0.0 && mode != 1.0) return true;
  BaseMsgID fragment;
  if (!wordLengthChecker.check(S, setting.wordLength, mapBlkWordLengthMsgID(fragment), 1, 0)) {
    BaseMsgID id;
    dspError(S, sgnFixptWdLenWrong1MsgID(id, tqGetPath(S), setting.name));
    return false;
  }
  if (mode == 1.0) return true;
  if (!fracLengthChecker.check(S, setting.fractionLength, mapBlkFractionLengthMsgID(fragment), 1,
                               0)) {
    BaseMsgID id;
    dspError(S, fixptFracLenNotInt1MsgID(id, tqGetPath(S), setting.name));
    return false;
  }
  return !failed(S);
}

void checkFixptSettingParams(TesStruct *S, const DSPTesCommon::dspParamCheckerID &wordLengthChecker,
                             const DSPTesCommon::dspParamCheckerID &fracLengthChecker,
                             const FixptSettingsLayout &layout) {
  for (const FixptSetting *s : {&layout.accumulator, &layout.coefficient, &layout.productOutput,
                                &layout.state, &layout.output}) {
    if (!checkFixptSetting(S, *s, wordLengthChecker, fracLengthChecker)) return;
  }
}

int getProductOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength,
                                   const FixptSettingsLayout &layout) {
  *wordLength = 0;
  *fracLength = 0;
  switch (getIntParam(S, layout.productOutput.mode)) {
    case 0: paramLengths(S, layout.productOutput, wordLength, fracLength); break;
    case 2: inputPortLengths(S, wordLength, fracLength); break;
    default: break;
  }
  return *fracLength;
}

int getAccumulatorWordFracLength(TesStruct *S, int *wordLength, int *fracLength,
                                 const FixptSettingsLayout &layout) {
  *wordLength = 0;
  *fracLength = 0;
  switch (getIntParam(S, layout.accumulator.mode)) {
    case 0: paramLengths(S, layout.accumulator, wordLength, fracLength); break;
    case 2: inputPortLengths(S, wordLength, fracLength); break;
    case 3: getProductOutputWordFracLength(S, wordLength, fracLength, layout); break;
    default: break;
  }
  return *fracLength;
}

int getCoefficientWordFracLength(TesStruct *S, int *wordLength, int *fracLength, double value,
                                 bool isSigned, const FixptSettingsLayout &layout) {
  *wordLength = 0;
  *fracLength = 0;
  switch (getIntParam(S, layout.coefficient.mode)) {
    case 0:
      paramLengths(S, layout.coefficient, wordLength, fracLength);
      break;
    case 1:
      *wordLength = getIntParam(S, layout.coefficient.wordLength);
      *fracLength = DSPTesCommon::dspComputeBestPrecFracLength(value, *wordLength, isSigned);
      break;
    case 2:
      *wordLength = DSPTesCommon::dspGetInputPortWordLength(S, 0);
      *fracLength = DSPTesCommon::dspComputeBestPrecFracLength(value, *wordLength, isSigned);
      break;
    default:
      break;
  }
  return *fracLength;
}

void getCoefficientParamWordFracLength(TesStruct *S, int *wordLength, int *fracLength,
                                       int paramIndex, const FixptSettingsLayout &layout) {
  *wordLength = 0;
  *fracLength = 0;
  BaseMsgID fragment;
  DSPTesCommon::dspParam view(S, PRODUCT_PREFIX_DSP, paramIndex,
                              mapBlkCoefficientMsgID(fragment));
  if (failed(S)) return;
  switch (getIntParam(S, layout.coefficient.mode)) {
    case 0:
      paramLengths(S, layout.coefficient, wordLength, fracLength);
      break;
    case 1:
      *wordLength = getIntParam(S, layout.coefficient.wordLength);
      *fracLength = view.getBestPrecisionFracLength(*wordLength, true);
      break;
    case 2:
      *wordLength = DSPTesCommon::dspGetInputPortWordLength(S, 0);
      *fracLength = view.getBestPrecisionFracLength(*wordLength, true);
      break;
    default:
      break;
  }
}

bool outputTypeMatchesSettings(TesStruct *S, OutputSettingResolver resolver) {
  if (!DSPTesCommon::isOutputPortFixpt(S, 0)) return true;
  int wordLength = 0, fracLength = 0;
  if (!resolver || !resolver(S, &wordLength, &fracLength)) return true;
  return wordLength == DSPTesCommon::dspGetOutputPortWordLength(S, 0) &&
         fracLength == DSPTesCommon::dspGetOutputPortFracLength(S, 0);
}

int getInputSignedStatus(TesStruct *S, int *status) {
  const int s = DSPTesCommon::dspGetInputPortSignedStatus(S, 0);
  if (status) *status = s;
  return s;
}

int mapRoundingPopup(int popup) {
  static constexpr int kCodes[7] = {2, 6, 3, 1, 5, 4, 0};
  return popup >= 1 && popup <= 7 ? kCodes[popup - 1] : 3;
}

int mapRoundingModeParam(TesStruct *S, const FixptSettingsLayout &layout) {
  return mapRoundingPopup(getIntParam(S, layout.roundingMode));
}

int mapOverflowModeParam(TesStruct *S, const FixptSettingsLayout &layout) {
  return getIntParam(S, layout.overflowMode) - 1;
}

bool isMinMaxOverflowLogging(TesStruct *S) {
  int setting = 3;
  if (!service::send(S, tes::kSvcMinMaxOverflowLogging, 0, &setting)) return false;
  return setting == 1;
}

bool useFloatingPointPath(TesStruct *S, int port) {
  if (!DSPTesCommon::isInputFloat(S, port)) return false;
  int setting = 3;
  if (!service::send(S, tes::kSvcMinMaxOverflowLogging, 0, &setting)) return true;
  const int mode = tqGetTesMode(S);
  const bool fixedPathWanted =
      setting == 1 && ((mode != 2 && mode != 3) || DSPTesCommon::isYfunInTesCG(S));
  return !fixedPathWanted;
}

int getInputProcessingMode(TesStruct *S, const FixptSettingsLayout &layout) {
  const int mode = getIntParam(S, layout.inputProcessing);
  if (mode == 3 && DSPTesCommon::isInputFrameDataOff(S, 0) && !DSPTesCommon::isInputScalar(S, 0))
    tqSetWarnForFrameUpgrade(S);
  return mode;
}

}  // namespace entry
