// Dialog parameter checks, in a fixed order, stopping at the first failure.
#include <DSPTesCommon.h>
#include <multirate/block_messages.h>

#include "block_methods.h"
#include "firinterp_params.h"
#include "type_rules.h"

namespace firinterp {

namespace {

using namespace DSPTesCommon;
using namespace multirate::messages;

constexpr int kHelperReports = 0;

bool checkIntegerScalar(TesStruct *S, int index, const char *fragmentKey, bool greaterThanZero, bool lengthRange) {
  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setDimensionsCheck(PARAM_DIMS_SCALAR);
  c.setComplexityCheck(1);
  c.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  c.setTypeCheck(PARAM_TYPE_DOUBLE);
  if (greaterThanZero) c.setValueCheck(PARAM_VALUE_GREATER, 0.0);
  if (lengthRange) c.setValueCheck(PARAM_VALUE_INSIDE_RANGE, 2.0, 128.0, PARAM_CHECK_ALL_ELEMENTS);
  BaseMsgID name;
  return c.check(S, index, fragment(name, fragmentKey), kHelperReports, 0) && !hasError(S);
}

bool checkNumeric(TesStruct *S, int index, const char *fragmentKey) {
  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setTypeCheck(PARAM_TYPE_DOUBLE);
  BaseMsgID name;
  return c.check(S, index, fragment(name, fragmentKey), kHelperReports, 0) && !hasError(S);
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kCoefficientSource, 1, 5)) return;
  if (!dspIsPopupParamValid(S, param::kRateOption, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kInputProcessing, 1, 2)) return;
  if (!checkIntegerScalar(S, param::kInterpolationFactor, "mapBlkInterpolationFactor", true, false)) return;
  if (!dspIsPopupParamValid(S, param::kMultithreading, 0, 1)) return;
  if (!coeffsFromPort(S)) {
    if (!checkNumeric(S, param::kCoefficients, "mapBlkFIRFilterCoefficients")) return;
    // No coefficients leave no phase to filter with.
    if (getNumCoefficients(S) < 1) return multirate::raiseError(S, "polyPhCoefWrongNum");
  }
  if (!checkNumeric(S, param::kInitialConditions, "mapBlkOutputBufferInitialConditions")) return;
  const int source = paramInt(S, param::kCoefficientSource);
  if (source == 3 || source == 5) {
    if (!dspIsPopupParamValid(S, param::kFilterObjectArithmetic, 0, 2)) return;
    if (paramInt(S, param::kFilterObjectArithmetic) == 2) {
      if (!checkIntegerScalar(S, param::kFilterObjectInputWordLength, "mapBlkFilterObjectInputWordlength", false, true))
        return;
      if (!checkIntegerScalar(S, param::kFilterObjectInputFractionLength, "mapBlkFilterObjectInputFractionLength",
                              false, false))
        return;
    }
  }
  const dspParamCheckerID wl = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128);
  const dspParamCheckerID fl = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  for (const entry::FixptSetting *s : {&kSettings.coefficient, &kSettings.productOutput, &kSettings.accumulator,
                                       &kSettings.output}) {
    if (!entry::checkFixptSetting(S, *s, wl, fl)) return;
  }
  if (!dspIsPopupParamValid(S, param::kRoundingMode, 1, 7)) return;
  dspIsPopupParamValid(S, param::kOverflowMode, 1, 2);
}

}  // namespace firinterp
