#include "multirate/parameter_checks.h"

#include <multirate/block_messages.h>
#include <multirate/dialog_params.h>

namespace multirate {

using namespace DSPTesCommon;

namespace {

constexpr int kHelperReports = 0;

bool run(TesStruct *S, dspParamCheckerID &c, int index, const char *fragmentKey, FragmentNamer namer) {
  BaseMsgID name;
  return c.check(S, index, namer(name, fragmentKey), kHelperReports, 0) && !hasError(S);
}

}  // namespace

bool checkPopups(TesStruct *S, std::initializer_list<Popup> popups) {
  for (const Popup &p : popups)
    if (!dspIsPopupParamValid(S, p.param, p.first, p.last)) return false;
  return true;
}

bool checkIntegerScalar(TesStruct *S, int index, const char *fragmentKey, IntegerBound bound, FragmentNamer name) {
  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setDimensionsCheck(PARAM_DIMS_SCALAR);
  c.setComplexityCheck(1);
  c.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  c.setTypeCheck(PARAM_TYPE_DOUBLE);
  switch (bound) {
    case IntegerBound::kNone: break;
    case IntegerBound::kAboveZero: c.setValueCheck(PARAM_VALUE_GREATER, 0.0); break;
    case IntegerBound::kAtLeastZero: c.setValueCheck(PARAM_VALUE_AT_LEAST, 0.0); break;
    case IntegerBound::kWordLength:
      c.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 2.0, 128.0, PARAM_CHECK_ALL_ELEMENTS);
      break;
  }
  return run(S, c, index, fragmentKey, name);
}

bool checkNumeric(TesStruct *S, int index, const char *fragmentKey, FragmentNamer name) {
  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setTypeCheck(PARAM_TYPE_DOUBLE);
  return run(S, c, index, fragmentKey, name);
}

bool checkFilterObjectSettings(TesStruct *S, const params::FilterObjectParams &object, FragmentNamer name) {
  if (!params::isFilterObjectSource(S, object)) return true;
  if (!dspIsPopupParamValid(S, object.arithmetic, 0, 2)) return false;
  if (params::paramInt(S, object.arithmetic) != 2) return true;
  return checkIntegerScalar(S, object.inputWordLength, "mapBlkFilterObjectInputWordlength", IntegerBound::kWordLength,
                            name) &&
         checkIntegerScalar(S, object.inputFractionLength, "mapBlkFilterObjectInputFractionLength",
                            IntegerBound::kNone, name);
}

bool checkFirFixptSettings(TesStruct *S, const entry::FixptSettingsLayout &layout, SettingCheck check) {
  const dspParamCheckerID wl = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128);
  const dspParamCheckerID fl = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  for (const entry::FixptSetting *s : {&layout.coefficient, &layout.productOutput, &layout.accumulator, &layout.output})
    if (!check(S, *s, wl, fl)) return false;
  return true;
}

bool checkInputMatchesFilterObject(TesStruct *S, int wl, int fl) {
  if (dspGetInputPortWordLength(S, 0) != wl) {
    raiseErrorNumbers(S, "inFltWdLenMismatch", wl, fl, dspGetInputPortWordLength(S, 0));
    return false;
  }
  if (dspGetInputPortFracLength(S, 0) != fl) {
    raiseErrorNumbers(S, "inFltFraLenMismatch", wl, fl, dspGetInputPortFracLength(S, 0));
    return false;
  }
  return true;
}

}  // namespace multirate
