#include "fixpt_checks.h"

#include <DSPTesCommon.h>

#include "math_messages.h"

namespace mathblk {

bool checkSetting(TesStruct *S, const Setting &s, int minWordLength, std::string_view wordLengthKey) {
  if (!DSPTesCommon::dspIsPopupParamValid(S, s.mode, -2, 5)) return !hasError(S);
  const double mode = paramDouble(S, s.mode);
  if (mode != 0.0 && mode != 1.0) return true;
  const DSPTesCommon::dspParamCheckerID wordChecker =
      DSPTesCommon::dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, minWordLength, 128);
  resource_core::BaseMsgID name;
  if (!wordChecker.check(S, s.wordLength, fragment(name, "mapBlkWordLength"), 1, 0)) {
    raiseSharedSettingError(S, wordLengthKey, s.name);
    return false;
  }
  if (mode == 1.0) return !hasError(S);
  const DSPTesCommon::dspParamCheckerID fracChecker = DSPTesCommon::dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  resource_core::BaseMsgID fracName;
  if (!fracChecker.check(S, s.fractionLength, fragment(fracName, "mapBlkFractionLength"), 1, 0)) {
    raiseSharedSettingError(S, "fixptFracLenNotInt1", s.name);
    return false;
  }
  return !hasError(S);
}

bool checkSettings(TesStruct *S, std::initializer_list<Setting> settings, int minWordLength,
                   std::string_view wordLengthKey, int roundingParam, int overflowParam) {
  for (const Setting &s : settings)
    if (!checkSetting(S, s, minWordLength, wordLengthKey)) return false;
  if (!DSPTesCommon::dspIsPopupParamValid(S, roundingParam, 1, 7)) return false;
  return DSPTesCommon::dspIsPopupParamValid(S, overflowParam, 1, 2);
}

void settingLengths(const TesStruct *S, const Setting &s, int *wl, int *fl) {
  *wl = paramInt(S, s.wordLength);
  *fl = paramInt(S, s.fractionLength);
}

int roundingCode(const TesStruct *S, int param) {
  static constexpr int kCodes[7] = {2, 6, 3, 1, 5, 4, 0};
  const int popup = paramInt(S, param);
  return popup >= 1 && popup <= 7 ? kCodes[popup - 1] : 3;
}
int overflowCode(const TesStruct *S, int param) { return paramInt(S, param) - 1; }

}  // namespace mathblk
