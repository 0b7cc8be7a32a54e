#include <entry/data_attributes.h>

#include <DSPTesCommon.h>

namespace entry {

DSPDataAttributesHandle &makeDataAttributesHandle(
    DSPDataAttributesHandle &handle, TesStruct *S, int dataTypeId, int complexity,
    const char *label, int prodWordLength, int prodFracLength, int accWordLength,
    int accFracLength, const char *prodLabel, const char *accLabel, int overflowDefault,
    int roundingDefault, int overrideCode, const FixptSettingsLayout &layout) {
  if (dataTypeId == tes::kTypeNone) {
    handle = DSPDataAttributesHandle(0, 0, 0, 0, 0, 0, S, overflowDefault, roundingDefault, false,
                                     false, "", "Product output", "Accumulator", 2, true);
    return handle;
  }
  const int wordLength = DSPTesCommon::dspGetDataTypeWordLength(S, dataTypeId);
  const int fracLength = DSPTesCommon::dspGetDataTypeFracLength(S, dataTypeId);
  if (S->dataTypeHook) S->dataTypeHook(tqGetDataTypeAccess(S), dataTypeId);
  int overflow = overflowDefault;
  int rounding = roundingDefault;
  if (DSPTesCommon::isDataTypeFixpt(S, dataTypeId)) {
    overflow = mapOverflowModeParam(S, layout);
    rounding = mapRoundingModeParam(S, layout);
  }
  if (dataTypeId == tes::kTypeDouble || dataTypeId == tes::kTypeSingle) {
    prodWordLength = prodFracLength = accWordLength = accFracLength = 0;
  } else {
    if (accWordLength == 0) getAccumulatorWordFracLength(S, &accWordLength, &accFracLength, layout);
    if (prodWordLength == 0)
      getProductOutputWordFracLength(S, &prodWordLength, &prodFracLength, layout);
  }
  const bool isSigned = DSPTesCommon::dspGetDataTypeSignedStatus(S, dataTypeId) == 1;
  handle = DSPDataAttributesHandle(
      static_cast<unsigned>(wordLength), fracLength, static_cast<unsigned>(accWordLength),
      accFracLength, static_cast<unsigned>(prodWordLength), prodFracLength, S, overflow, rounding,
      complexity == 1, isSigned, label ? label : "", prodLabel ? prodLabel : "",
      accLabel ? accLabel : "", overrideCode, true);
  // Word length 0 alone reads as double: a single buffer must say so, or a view over it would
  // read 8 bytes per element.
  if (dataTypeId == tes::kTypeDouble || dataTypeId == tes::kTypeSingle)
    handle.setFloatingDataType(dataTypeId);
  return handle;
}

DSPDataAttributesHandle &makeDWorkDataAttributes(
    DSPDataAttributesHandle &handle, TesStruct *S, int index, const char *label, int prodWordLength,
    int prodFracLength, int accWordLength, int accFracLength, const char *prodLabel,
    const char *accLabel, int overflowDefault, int roundingDefault, int overrideCode,
    const FixptSettingsLayout &layout) {
  return makeDataAttributesHandle(handle, S, tqGetDWorkDataType(S, index),
                                  tqGetDWorkComplexSignal(S, index) ? 1 : 0, label, prodWordLength,
                                  prodFracLength, accWordLength, accFracLength, prodLabel, accLabel,
                                  overflowDefault, roundingDefault, overrideCode, layout);
}

DSPDataAttributesHandle &makeInputPortDataAttributes(
    DSPDataAttributesHandle &handle, TesStruct *S, int port, const char *label, int prodWordLength,
    int prodFracLength, int accWordLength, int accFracLength, const char *prodLabel,
    const char *accLabel, int overflowDefault, int roundingDefault,
    const FixptSettingsLayout &layout) {
  return makeDataAttributesHandle(handle, S, tqGetInputPortDataType(S, port),
                                  DSPTesCommon::isInputComplex(S, port) ? 1 : 0, label,
                                  prodWordLength, prodFracLength, accWordLength, accFracLength,
                                  prodLabel, accLabel, overflowDefault, roundingDefault, 2, layout);
}

DSPDataAttributesHandle &makeOutputPortDataAttributes(
    DSPDataAttributesHandle &handle, TesStruct *S, int port, const char *label, int prodWordLength,
    int prodFracLength, int accWordLength, int accFracLength, const char *prodLabel,
    const char *accLabel, int overflowDefault, int roundingDefault, int overrideCode,
    const FixptSettingsLayout &layout) {
  return makeDataAttributesHandle(handle, S, tqGetOutputPortDataType(S, port),
                                  DSPTesCommon::isOutputComplex(S, port) ? 1 : 0, label,
                                  prodWordLength, prodFracLength, accWordLength, accFracLength,
                                  prodLabel, accLabel, overflowDefault, roundingDefault,
                                  overrideCode, layout);
}

DSPDataAttributesHandle &makeRTPDataAttributes(
    DSPDataAttributesHandle &handle, TesStruct *S, int index, const char *label, int prodWordLength,
    int prodFracLength, int accWordLength, int accFracLength, const char *prodLabel,
    const char *accLabel, int overflowDefault, int roundingDefault, int overrideCode,
    const FixptSettingsLayout &layout) {
  return makeDataAttributesHandle(handle, S, DSPTesCommon::GetRTPDTypeId(S, index),
                                  DSPTesCommon::GetRTPIsComplex(S, index) ? 1 : 0, label,
                                  prodWordLength, prodFracLength, accWordLength, accFracLength,
                                  prodLabel, accLabel, overflowDefault, roundingDefault,
                                  overrideCode, layout);
}

void logDataAttributesMinMax(const DSPFixpt::Fixpt *v, MinMaxLogMap &map, bool log) {
  if (!v) return;
  for (int i = 0; i < DSPFixpt::Fixpt::kNumInternalResults; ++i)
    logDataAttributesMinMax(v->getInternalResult(i), map, i < 4);
  if (!log) return;
  fxpBlockProperties *props = v->getFxpBlockProperties();
  const std::string &label = v->getAttributes().getLabel();
  auto it = map.find(label);
  if (it == map.end())
    map.emplace(label, props);
  else
    fxpLogUpdateMinMax(it->second, props);
}

void saveMinMaxLogs(const MinMaxLogMap &map) {
  for (const auto &[label, props] : map) fxpInstrumentLogSaveNamed(props, label.c_str());
}

}  // namespace entry
