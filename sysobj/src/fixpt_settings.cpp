#include <msgids/system_msg_ids.h>
#include <sysobj_entry/fixpt_settings.h>
#include <sysobj_entry/method_glue.h>

namespace sysobj_entry {

using MERODSPFixpt::DSPDataAttributesHandle;

void checkFixptSettingParamsAdaptor(SysObjAdaptorYFun *A, const FixptSetting &setting,
                                    const MEROTesCommon::dspParamCheckerID &wordLengthChecker,
                                    const MEROTesCommon::dspParamCheckerID &fracLengthChecker,
                                    WordLengthKey key) {
  const int m = setting.modeIndex;
  if (!MEROTesCommon::dspIsPopupParamValid(A, m, -2, 5)) return;
  const double mode = qyGetScalar(sysobj::tqGetYFcnParam(A, m));
  if (mode < 0 || mode > 1) return;
  resource_core::BaseMsgID fragment;
  sysmsg::mapBlkWordLengthMsgID(fragment);
  if (!wordLengthChecker.check(A, m + 1, fragment, 1, 0)) {
    resource_core::BaseMsgID id;
    if (key == WordLengthKey::FixptWdLenWrong)
      sysmsg::fixptWdLenWrongMsgID(id, setting.label);
    else
      sysmsg::sgnFixptWdLenWrong1MsgID(id, setting.label);
    MEROTesCommon::dspError(A, id);
    return;
  }
  if (mode != 0) return;
  sysmsg::mapBlkFractionLengthMsgID(fragment);
  if (!fracLengthChecker.check(A, m + 2, fragment, 1, 0)) {
    resource_core::BaseMsgID id;
    sysmsg::fixptFracLenNotInt1MsgID(id, setting.label);
    MEROTesCommon::dspError(A, id);
  }
}

void getFixptParamWordFracLength(SysObjAdaptorYFun *A, int m, int *wordLength, int *fracLength) {
  switch (paramPopup(A, m)) {
    case 0:
      *wordLength = static_cast<int>(paramWordLength(A, m + 1));
      *fracLength = paramInt(A, m + 2);
      return;
    case 2:
      *wordLength = MEROTesCommon::dspGetInputPortWordLength(A, 0);
      *fracLength = MEROTesCommon::dspGetInputPortFracLength(A, 0);
      return;
    default:
      *wordLength = 0;
      *fracLength = 0;
  }
}

void getAccumulatorParamWordFracLength(SysObjAdaptorYFun *A, int m, int productM, int *wordLength,
                                       int *fracLength) {
  if (paramPopup(A, m) == 3)
    getFixptParamWordFracLength(A, productM, wordLength, fracLength);
  else
    getFixptParamWordFracLength(A, m, wordLength, fracLength);
}

void getCoefficientParamWordFracLength(SysObjAdaptorYFun *A, int m, int coefficientIndex,
                                       int *wordLength, int *fracLength) {
  resource_core::BaseMsgID fragment;
  sysmsg::mapBlkCoefficientMsgID(fragment);
  MEROTesCommon::dspParam coefficients(A, 0, coefficientIndex, fragment);
  if (sysobj::tqGetErrorStatus(A)) return;
  switch (paramPopup(A, m)) {
    case 0:
      *wordLength = static_cast<int>(paramWordLength(A, m + 1));
      *fracLength = paramInt(A, m + 2);
      return;
    case 1:
      *wordLength = static_cast<int>(paramWordLength(A, m + 1));
      *fracLength = coefficients.getBestPrecisionFracLength(*wordLength, true);
      return;
    case 2:
      *wordLength = MEROTesCommon::dspGetInputPortWordLength(A, 0);
      *fracLength = coefficients.getBestPrecisionFracLength(*wordLength, true);
      return;
    default:
      *wordLength = 0;
      *fracLength = 0;
  }
}

void getCoefficientWordFracLength(SysObjAdaptorYFun *A, int m, int *wordLength, int *fracLength,
                                  double x, bool isSigned) {
  switch (paramPopup(A, m)) {
    case 0:
      *wordLength = static_cast<int>(paramWordLength(A, m + 1));
      *fracLength = paramInt(A, m + 2);
      return;
    case 1:
      *wordLength = static_cast<int>(paramWordLength(A, m + 1));
      *fracLength = MEROTesCommon::dspComputeBestPrecFracLength(x, *wordLength, isSigned);
      return;
    case 2:
      *wordLength = MEROTesCommon::dspGetInputPortWordLength(A, 0);
      *fracLength = MEROTesCommon::dspComputeBestPrecFracLength(x, *wordLength, isSigned);
      return;
    default:
      *wordLength = 0;
      *fracLength = 0;
  }
}

int roundingCodeOfPopup(int popup) {
  static const int codes[] = {2, 6, 3, 1, 5, 4, 0};
  return popup >= 1 && popup <= 7 ? codes[popup - 1] : 3;
}

int getRoundingModeParam(SysObjAdaptorYFun *A, int index) { return roundingCodeOfPopup(paramPopup(A, index)); }

int getOverflowModeParam(SysObjAdaptorYFun *A, int index) { return paramPopup(A, index) - 1; }

DSPDataAttributesHandle makeDataAttributesHandle(SysObjAdaptorYFun *A, const AttributeSettings &settings,
                                                 int dataTypeId, bool isComplex, const char *label,
                                                 int prodWordLength, int prodFracLength,
                                                 int accumWordLength, int accumFracLength,
                                                 const char *prodName, const char *accumName,
                                                 int defaultOverflow, int defaultRounding,
                                                 int overrideKind) {
  if (dataTypeId == tes::kTypeNone)
    return DSPDataAttributesHandle(0, 0, 0, 0, 0, 0, A, defaultOverflow, defaultRounding, false,
                                   false, "", "Product output", "Accumulator", 2, true);
  label = label ? label : "";
  prodName = prodName ? prodName : "";
  accumName = accumName ? accumName : "";
  const int wordLength = MEROTesCommon::dspGetDataTypeWordLength(A, dataTypeId);
  const int fracLength = MEROTesCommon::dspGetDataTypeFracLength(A, dataTypeId);
  (void)sysobj::tqGetDataTypeSize(A, dataTypeId);  // asked, not used
  int overflow = defaultOverflow;
  int rounding = defaultRounding;
  if (MEROTesCommon::isDataTypeFixpt(A, dataTypeId)) {
    overflow = getOverflowModeParam(A, settings.overflowPopupIndex);
    rounding = getRoundingModeParam(A, settings.roundingPopupIndex);
  }
  const bool isSigned = MEROTesCommon::dspGetDataTypeSignedStatus(A, dataTypeId) == 1;
  int accWL = 0, accFL = 0, prodWL = 0, prodFL = 0;
  if (dataTypeId >= 2) {
    const bool shortForm = settings.productModeIndex < 0;
    if (shortForm) {
      accWL = accumWordLength;
      accFL = accumWordLength != 0 ? accumFracLength : 0;
      prodWL = prodWordLength;
      prodFL = prodWordLength != 0 ? prodFracLength : 0;
    } else {
      accWL = accumWordLength;
      accFL = accumFracLength;
      if (accumWordLength == 0)
        getAccumulatorParamWordFracLength(A, settings.accumulatorModeIndex, settings.productModeIndex,
                                          &accWL, &accFL);
      prodWL = prodWordLength;
      prodFL = prodFracLength;
      if (prodWordLength == 0) getFixptParamWordFracLength(A, settings.productModeIndex, &prodWL, &prodFL);
    }
  }
  return DSPDataAttributesHandle(static_cast<unsigned>(wordLength), fracLength,
                                 static_cast<unsigned>(accWL), accFL, static_cast<unsigned>(prodWL),
                                 prodFL, A, overflow, rounding, isComplex, isSigned, label, prodName,
                                 accumName, overrideKind, true);
}

DSPDataAttributesHandle makeDWorkDataAttributes(SysObjAdaptorYFun *A, const AttributeSettings &s,
                                                int index, const char *label, int pWL, int pFL,
                                                int aWL, int aFL, const char *prodName,
                                                const char *accumName, int ovf, int rnd, int kind) {
  return makeDataAttributesHandle(A, s, sysobj::tqGetDWorkDataType(A, index),
                                  sysobj::tqGetDWorkComplexSignal(A, index), label, pWL, pFL, aWL,
                                  aFL, prodName, accumName, ovf, rnd, kind);
}

DSPDataAttributesHandle makeInputPortDataAttributes(SysObjAdaptorYFun *A, const AttributeSettings &s,
                                                    int port, const char *label, int pWL, int pFL,
                                                    int aWL, int aFL, const char *prodName,
                                                    const char *accumName, int ovf, int rnd) {
  return makeDataAttributesHandle(A, s, sysobj::tqGetInputPortDataType(A, port),
                                  MEROTesCommon::isInputComplex(A, port), label, pWL, pFL, aWL, aFL,
                                  prodName, accumName, ovf, rnd, 2);
}

DSPDataAttributesHandle makeOutputPortDataAttributes(SysObjAdaptorYFun *A, const AttributeSettings &s,
                                                     int port, const char *label, int pWL, int pFL,
                                                     int aWL, int aFL, const char *prodName,
                                                     const char *accumName, int ovf, int rnd,
                                                     int kind) {
  return makeDataAttributesHandle(A, s, sysobj::tqGetOutputPortDataType(A, port),
                                  MEROTesCommon::isOutputComplex(A, port), label, pWL, pFL, aWL,
                                  aFL, prodName, accumName, ovf, rnd, kind);
}

DSPDataAttributesHandle makeRTPDataAttributes(SysObjAdaptorYFun *A, const AttributeSettings &s,
                                              int index, const char *label, int pWL, int pFL,
                                              int aWL, int aFL, const char *prodName,
                                              const char *accumName, int ovf, int rnd, int kind) {
  return makeDataAttributesHandle(A, s, MEROTesCommon::GetRTPDTypeId(A, index),
                                  MEROTesCommon::GetRTPIsComplex(A, index), label, pWL, pFL, aWL,
                                  aFL, prodName, accumName, ovf, rnd, kind);
}

bool isMinMaxOverflowLogging(SysObjAdaptorYFun *A) {
  int logging = 3;
  sysobj::tqGetMinMaxOverflowLogging(A, &logging);
  return logging == 1;
}

bool useFloatingPointPath(SysObjAdaptorYFun *A, int port) {
  if (!MEROTesCommon::isInputFloat(A, port)) return false;
  if (!isMinMaxOverflowLogging(A)) return true;
  const int mode = sysobj::tqGetTesMode(A);
  return (mode == 2 || mode == 3) && !MEROTesCommon::isYfunInTesCG(A);
}

int getInputSignedness(SysObjAdaptorYFun *A, int *isSigned) {
  *isSigned = MEROTesCommon::dspGetInputPortSignedStatus(A, 0);
  return *isSigned;
}

void logDataAttributesMinMax(const DSPDataAttributesHandle *handle, MinMaxLogMap &logs, bool flag) {
  if (handle) DSPFixpt::collectMinMaxLogs(*handle, logs, flag);
}

void logDataAttributesMinMax(const DSPFixpt::Fixpt *value, MinMaxLogMap &logs, bool flag) {
  if (!value) return;
  for (int i = 0; i < DSPFixpt::Fixpt::kNumInternalResults; ++i)
    logDataAttributesMinMax(value->getInternalResult(i), logs, i < 4);
  if (!flag) return;
  fxpBlockProperties *props = value->getFxpBlockProperties();
  const std::string &label = value->getAttributes().getLabel();
  auto it = logs.find(label);
  if (it == logs.end())
    logs.emplace(label, props);
  else
    fxpLogUpdateMinMax(it->second, props);
}

void saveMinMaxLogs(const MinMaxLogMap &logs) {
  for (const auto &[label, props] : logs) fxpInstrumentLogSaveNamed(props, label.c_str());
}

}  // namespace sysobj_entry
