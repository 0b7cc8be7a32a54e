#include <DSPTesCommon.h>
#include <correlation_services/data_attributes.h>
#include <qy.h>

namespace correlation_services {

namespace {

constexpr int kEmptyType = -10;

int popup(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p && qyGetNumberOfElements(p) > 0 ? static_cast<int>(qyGetScalar(p)) : 0;
}

int roundingCode(int popupValue) {
  static constexpr int kCodes[7] = {2, 6, 3, 1, 5, 4, 0};
  return popupValue >= 1 && popupValue <= 7 ? kCodes[popupValue - 1] : 3;
}

DSPDataAttributesHandle &build(DSPDataAttributesHandle &handle, TesStruct *S, int id, int complexity,
                               const char *label, int prodWl, int prodFl, int accWl, int accFl, const char *prodLabel,
                               const char *accLabel, int overflow, int rounding, int overrideChoice,
                               const BlockFixptRules &rules) {
  using namespace DSPTesCommon;
  const int wl = dspGetDataTypeWordLength(S, id);
  const int fl = dspGetDataTypeFracLength(S, id);
  if (isDataTypeFixpt(S, id)) {
    overflow = popup(S, rules.overflowParam) - 1;
    rounding = roundingCode(popup(S, rules.roundingParam));
  }
  if (id > 1) {
    if (accWl == 0 && rules.accumulator) rules.accumulator(S, &accWl, &accFl);
    if (prodWl == 0 && rules.productOutput) rules.productOutput(S, &prodWl, &prodFl);
  } else {
    prodWl = prodFl = accWl = accFl = 0;
  }
  const bool isSigned = dspGetDataTypeSignedStatus(S, id) == 1;
  handle = DSPDataAttributesHandle(static_cast<unsigned>(wl), fl, static_cast<unsigned>(accWl), accFl,
                                   static_cast<unsigned>(prodWl), prodFl, S, overflow, rounding, complexity == 1,
                                   isSigned, label ? label : "", prodLabel ? prodLabel : "", accLabel ? accLabel : "",
                                   overrideChoice, true);
  // A floating buffer must say its element size (word length 0 alone reads as double).
  if (id == 0 || id == 1) handle.setFloatingDataType(id);
  return handle;
}

}  // namespace

DSPDataAttributesHandle &createDataAttributesHandle(DSPDataAttributesHandle &handle, TesStruct *S, int dataTypeId,
                                                    int complexity, const char *label, int prodWordLength,
                                                    int prodFracLength, int accWordLength, int accFracLength,
                                                    const char *prodLabel, const char *accLabel, int overflow,
                                                    int rounding, int overrideChoice, const BlockFixptRules &rules) {
  if (dataTypeId == kEmptyType) {
    handle = DSPDataAttributesHandle(0, 0, 0, 0, 0, 0, S, 0, 3, false, false, "", prodLabel ? prodLabel : "",
                                     accLabel ? accLabel : "", overrideChoice, true);
    return handle;
  }
  return build(handle, S, dataTypeId, complexity, label, prodWordLength, prodFracLength, accWordLength, accFracLength,
               prodLabel, accLabel, overflow, rounding, overrideChoice, rules);
}

DSPDataAttributesHandle &createDataAttributesHandleWithDefaults(
    DSPDataAttributesHandle &handle, TesStruct *S, int dataTypeId, int complexity, const char *label,
    int prodWordLength, int prodFracLength, int accWordLength, int accFracLength, const char *prodLabel,
    const char *accLabel, int overflow, int rounding, int overrideChoice, const BlockFixptRules &rules) {
  if (dataTypeId == kEmptyType) {
    handle = DSPDataAttributesHandle(0, 0, 0, 0, 0, 0, S, overflow, rounding, false, false, "", "Product output",
                                     "Accumulator", 2, true);
    return handle;
  }
  return build(handle, S, dataTypeId, complexity, label, prodWordLength, prodFracLength, accWordLength, accFracLength,
               prodLabel, accLabel, overflow, rounding, overrideChoice, rules);
}

}  // namespace correlation_services
