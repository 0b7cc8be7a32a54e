#include "mathshared/fixpt_settings.h"

#include <DSPTesCommon.h>
#include <block_messages/block_messages.h>

#include "mathshared/dialog_helpers.h"

namespace mathshared {

using namespace DSPTesCommon;

namespace {

struct SettingCheck {
  int mode;
  const char *name;
};

// Mode popup -2..5; modes 0 and 1 check the word length, mode 0 also the fraction length.
bool checkSetting(TesStruct *S, const SettingCheck &s, const dspParamCheckerID &wl, const dspParamCheckerID &fl,
                  bool systemObject) {
  if (!dspIsPopupParamValid(S, s.mode, -2, 5)) return false;
  const int mode = paramInt(S, s.mode);
  resource_core::BaseMsgID name;
  if (mode >= 0 && mode <= 1 &&
      !wl.check(S, s.mode + 1, block_messages::fragment(name, systemObject, "mapBlkWordLength"), 1, 0)) {
    block_messages::raiseSharedError(S, systemObject, "fixptWdLenWrong", std::string_view(s.name));
    return false;
  }
  if (mode == 0 && !fl.check(S, s.mode + 2, block_messages::fragment(name, systemObject, "mapBlkFractionLength"), 1, 0)) {
    block_messages::raiseSharedError(S, systemObject, "fixptFracLenNotInt1", std::string_view(s.name));
    return false;
  }
  return tqGetErrorStatus(S) == nullptr;
}

}  // namespace

WordFrac givenSetting(const TesStruct *S, int modeIndex) {
  return {paramInt(S, modeIndex + 1), paramInt(S, modeIndex + 2)};
}

WordFrac inputLengths(TesStruct *S) { return {dspGetInputPortWordLength(S, 0), dspGetInputPortFracLength(S, 0)}; }

WordFrac settingByMode(TesStruct *S, int modeIndex, const SettingSources &sources, bool *resolved) {
  WordFrac (*source)(TesStruct *) = nullptr;
  switch (paramInt(S, modeIndex)) {
    case 0:
      if (resolved) *resolved = true;
      return givenSetting(S, modeIndex);
    case 2:
      if (resolved) *resolved = true;
      return inputLengths(S);
    case 3: source = sources.productOutput; break;
    case 4: source = sources.accumulator; break;
    case 5: source = sources.internalRule; break;
    default: break;
  }
  if (resolved) *resolved = source != nullptr;
  return source ? source(S) : WordFrac{};
}

void checkFixptSettings(TesStruct *S, const FixptSettingParams &p) {
  const dspParamCheckerID wl = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 1, 128);
  const dspParamCheckerID fl = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  for (const SettingCheck &s : {SettingCheck{p.interProdMode, "intermediate product"},
                                SettingCheck{p.prodOutMode, "product output"}, SettingCheck{p.accumMode, "accumulator"},
                                SettingCheck{p.outputMode, "output"}})
    if (!checkSetting(S, s, wl, fl, p.systemObject)) return;
  if (!dspIsPopupParamValid(S, p.rounding, 1, 7)) return;
  dspIsPopupParamValid(S, p.overflow, 1, 2);
}

int roundingCode(const TesStruct *S, int roundingIndex) {
  static const int table[] = {2, 6, 3, 1, 5, 4, 0};
  const int v = paramInt(S, roundingIndex);
  return v >= 1 && v <= 7 ? table[v - 1] : 3;
}

int overflowCode(const TesStruct *S, int overflowIndex) { return paramInt(S, overflowIndex) == 2 ? 1 : 0; }

}  // namespace mathshared
