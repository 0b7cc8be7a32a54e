// Dialog parameter checks, in a fixed order, stopping at the first failure.
#include <DSPTesCommon.h>
#include <qy.h>

#include "block_methods.h"
#include "build_messages.h"
#include "firsrc_params.h"
#include "type_rules.h"

namespace firsrc {

namespace {

using namespace DSPTesCommon;

constexpr int kHelperReports = 0, kBlockReports = 1;

bool checkFactor(TesStruct *S, int index, const char *fragmentKey) {
  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setDimensionsCheck(PARAM_DIMS_SCALAR);
  c.setComplexityCheck(1);
  c.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  c.setTypeCheck(PARAM_TYPE_DOUBLE);
  c.setValueCheck(PARAM_VALUE_GREATER, 0.0);
  BaseMsgID name;
  return c.check(S, index, fragment(name, fragmentKey), kHelperReports, 0) && !hasError(S);
}

bool checkLength(TesStruct *S, int index, const char *fragmentKey, bool range) {
  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setDimensionsCheck(PARAM_DIMS_SCALAR);
  c.setComplexityCheck(1);
  c.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  c.setTypeCheck(PARAM_TYPE_DOUBLE);
  if (range) c.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 2.0, 128.0, PARAM_CHECK_ALL_ELEMENTS);
  BaseMsgID name;
  return c.check(S, index, fragment(name, fragmentKey), kHelperReports, 0) && !hasError(S);
}

// One fixed-point setting: a mode of 0 or 1 checks the word length, 0 also the fraction length.
bool checkSetting(TesStruct *S, const entry::FixptSetting &s, const dspParamCheckerID &wl,
                  const dspParamCheckerID &fl) {
  if (!dspIsPopupParamValid(S, s.mode, -2, 5)) return false;
  const double mode = paramDouble(S, s.mode);
  if (mode != 0.0 && mode != 1.0) return true;
  BaseMsgID name;
  if (!wl.check(S, s.wordLength, fragment(name, "mapBlkWordLength"), kBlockReports, 0)) {
    raiseSharedSettingError(S, "sgnFixptWdLenWrong1", s.name);
    return false;
  }
  if (mode == 1.0) return true;
  BaseMsgID name2;
  if (!fl.check(S, s.fractionLength, fragment(name2, "mapBlkFractionLength"), kBlockReports, 0)) {
    raiseSharedSettingError(S, "fixptFracLenNotInt1", s.name);
    return false;
  }
  return !hasError(S);
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kCoefficientSource, 1, 4)) return;
  if (!checkFactor(S, param::kDecimationFactor, "mapBlkDecimationFactor")) return;
  if (!checkFactor(S, param::kInterpolationFactor, "mapBlkInterpolationFactor")) return;
  {
    dspParamCheckerID c(PRODUCT_PREFIX_DSP);
    c.setTypeCheck(PARAM_TYPE_DOUBLE);
    c.setValueClassCheck(PARAM_VALUE_CLASS_REAL);
    BaseMsgID name;
    if (!c.check(S, param::kCoefficients, fragment(name, "mapBlkFIRFilterCoefficients"), kHelperReports, 0) ||
        hasError(S))
      return;
  }
  // Fewer coefficients than L leave the branches empty: nothing could be filtered or sized.
  if (getCoefficientCount(S) < getInterpolationFactor(S)) return raiseError(S, "polyPhCoefWrongNum");
  const dspParamCheckerID wl = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128);
  const dspParamCheckerID fl = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  for (const entry::FixptSetting *s : {&kSettings.coefficient, &kSettings.productOutput, &kSettings.accumulator,
                                       &kSettings.output}) {
    if (!checkSetting(S, *s, wl, fl)) return;
  }
  if (!dspIsPopupParamValid(S, param::kRoundingMode, 1, 7)) return;
  if (!dspIsPopupParamValid(S, param::kOverflowMode, 1, 2)) return;
  const int source = paramInt(S, param::kCoefficientSource);
  if (source == 2 || source == 4) {
    if (!dspIsPopupParamValid(S, param::kFilterObjectArithmetic, 0, 2)) return;
    if (paramInt(S, param::kFilterObjectArithmetic) == 2) {
      if (!checkLength(S, param::kFilterObjectInputWordLength, "mapBlkFilterObjectInputWordlength", true)) return;
      if (!checkLength(S, param::kFilterObjectInputFractionLength, "mapBlkFilterObjectInputFractionLength", false))
        return;
    }
  }
  if (!dspIsPopupParamValid(S, param::kArbitraryFrameLength, 0, 1)) return;
  if constexpr (kSystemObject) dspIsPopupParamValid(S, param::kSystemObjectExtra, 0, 4);
}

}  // namespace firsrc
