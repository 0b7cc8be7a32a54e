// Dialog parameter checks, in a fixed order, stopping at the first failure.
#include <DSPTesCommon.h>

#include "block_messages.h"
#include "block_methods.h"
#include "firdecim_params.h"
#include "type_rules.h"

namespace firdecim {

namespace {

using namespace DSPTesCommon;

constexpr int kHelperReports = 0;

// A: a real, integer-valued scalar above the bound (at least the bound for the input offset).
bool checkScalar(TesStruct *S, int index, const char *fragmentKey, int valueKind) {
  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setDimensionsCheck(PARAM_DIMS_SCALAR);
  c.setComplexityCheck(1);
  c.setValueClassCheck(PARAM_VALUE_CLASS_INTEGER);
  c.setTypeCheck(PARAM_TYPE_DOUBLE);
  c.setValueCheck(valueKind, 0.0);
  BaseMsgID name;
  return c.check(S, index, fragment(name, fragmentKey), kHelperReports, 0) && !hasError(S);
}

// B: any numeric value.
bool checkNumeric(TesStruct *S, int index, const char *fragmentKey) {
  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setTypeCheck(PARAM_TYPE_DOUBLE);
  BaseMsgID name;
  return c.check(S, index, fragment(name, fragmentKey), kHelperReports, 0) && !hasError(S);
}

// C: a real integer-valued scalar, with the range 2..128 for word lengths.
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

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kCoefficientSource, 1, 5)) return;
  if (!dspIsPopupParamValid(S, param::kRateOption, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kInputProcessing, 1, 2)) return;
  // Structures 1 and 2 only: the others have no work-vector layout of their own.
  if (!dspIsPopupParamValid(S, param::kFilterStructure, 1, 2)) return;
  if (!checkScalar(S, param::kDecimationFactor, "mapBlkDecimationFactor", PARAM_VALUE_GREATER)) return;
  if (!checkScalar(S, param::kInputOffset, "mapBlkInputOffset", PARAM_VALUE_AT_LEAST)) return;
  if (!coeffsFromPort(S)) {
    if (!checkNumeric(S, param::kCoefficients, "mapBlkFIRFilterCoefficients")) return;
    // No coefficients leave no polyphase branch to filter with, whatever D is.
    if (getNumCoefficients(S) < 1) return raiseError(S, "polyPhCoefWrongNum");
  }
  if (!checkNumeric(S, param::kInitialConditions, "mapBlkOutputBufferInitialConditions")) return;
  const int source = paramInt(S, param::kCoefficientSource);
  if (source == 3 || source == 5) {
    if (!dspIsPopupParamValid(S, param::kFilterObjectArithmetic, 0, 2)) return;
    if (paramInt(S, param::kFilterObjectArithmetic) == 2) {
      if (!checkLength(S, param::kFilterObjectInputWordLength, "mapBlkFilterObjectInputWordlength", true)) return;
      if (!checkLength(S, param::kFilterObjectInputFractionLength, "mapBlkFilterObjectInputFractionLength", false))
        return;
    }
  }
  // The fixed-point settings, rounding and overflow are checked whatever parameter 29 holds:
  // the run time and the code generator index tables with them.
  const dspParamCheckerID wl = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128);
  const dspParamCheckerID fl = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  for (const entry::FixptSetting *s : {&kSettings.coefficient, &kSettings.productOutput, &kSettings.accumulator,
                                       &kSettings.output}) {
    if (!entry::checkFixptSetting(S, *s, wl, fl)) return;
  }
  if (!dspIsPopupParamValid(S, param::kRoundingMode, 1, 7)) return;
  if (!dspIsPopupParamValid(S, param::kOverflowMode, 1, 2)) return;
  if (!paramEmpty(S, param::kAllowArbitraryFrameLength))
    dspIsPopupParamValid(S, param::kAllowArbitraryFrameLength, 0, 1);
}

}  // namespace firdecim
