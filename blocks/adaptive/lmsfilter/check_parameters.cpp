// Dialog parameter checks, in a fixed order, stopping at the first failure; and the check of the
// initial weights that needs the resolved input.
#include <DSPTesCommon.h>

#include "lms_block.h"
#include "lms_params.h"

namespace lms {

namespace {

using namespace DSPTesCommon;

constexpr int kErrorModeHelper = 0;  // the checker reports
constexpr int kErrorModeBlock = 1;   // the checker answers, the block reports

struct FixptSettingName {
  int mode;
  const char *name;
};

constexpr FixptSettingName kFixptSettings[] = {
    {param::kStepSizeType, "first coefficient"}, {param::kLeakageType, "second coefficient"},
    {param::kProductUU, "product output"},       {param::kProductWU, "second product output"},
    {param::kProductMuE, "third product output"}, {param::kProductQU, "fourth product output"},
    {param::kQuotient, "fifth product output"},  {param::kAccumulatorUU, "accumulator"},
    {param::kAccumulatorWU, "second accumulator"}, {param::kWeightsType, "state"}};

bool check(TesStruct *S, const dspParamCheckerID &c, int index, const char *fragmentKey, int errorMode) {
  resource_core::BaseMsgID name;
  return c.check(S, index, fragment(name, fragmentKey), errorMode, 0) && !hasError(S);
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kAlgorithm, 1, 5) || !dspIsPopupParamValid(S, param::kStepSizeSource, 1, 2) ||
      !dspIsPopupParamValid(S, param::kResetMode, 0, 4) || !dspIsCheckboxParamValid(S, param::kAdapt) ||
      !dspIsCheckboxParamValid(S, param::kWeightsOutput))
    return;

  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setDimensionsCheck(1);
  c.setTypeCheck(6);
  c.setComplexityCheck(1);
  c.setValueClassCheck(1);
  c.setValueCheck(5, 0.0, 0);
  if (!check(S, c, param::kFilterLength, "mapBlkFilterLength", kErrorModeHelper)) return;
  if (!isStepSizeFromPort(S)) {
    c.setValueCheck(7, 0.0, 0);
    c.setValueClassCheck(2);
    if (!check(S, c, param::kStepSize, "mapBlkStepSizeMu", kErrorModeHelper)) return;
  }
  c.setValueClassCheck(2);
  c.setValueCheck(9, 0.0, 1.0, 0);
  if (!check(S, c, param::kLeakage, "mapBlkLeakageFactor0To1", kErrorModeHelper)) return;

  dspParamCheckerID weights(PRODUCT_PREFIX_DSP);
  weights.setTypeCheck(6);
  weights.setDimensionsCheck(2);
  weights.setValueClassCheck(2);
  if (!check(S, weights, param::kInitialWeights, "mapBlkInitialValuesOfFilterWeights", kErrorModeHelper)) return;

  const dspParamCheckerID wl = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128);
  const dspParamCheckerID fl = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  for (const FixptSettingName &setting : kFixptSettings) {
    if (hasError(S)) return;
    if (!dspIsPopupParamValid(S, setting.mode, -2, 5)) continue;
    const double mode = qyGetScalar(tqGetYFcnParam(S, setting.mode));
    if (mode < 0.0 || mode > 1.0) continue;
    resource_core::BaseMsgID name;
    if (!wl.check(S, setting.mode + 1, fragment(name, "mapBlkWordLength"), kErrorModeBlock, 0)) {
      if (!hasError(S)) raiseSharedSettingError(S, "sgnFixptWdLenWrong1", setting.name);
    } else if (mode == 0.0 &&
               !fl.check(S, setting.mode + 2, fragment(name, "mapBlkFractionLength"), kErrorModeBlock, 0)) {
      if (!hasError(S)) raiseSharedSettingError(S, "fixptFracLenNotInt1", setting.name);
    }
  }
  if (hasError(S)) return;
  if (dspIsPopupParamValid(S, param::kRounding, 1, 7)) dspIsPopupParamValid(S, param::kOverflow, 1, 2);
}

void checkInitialWeights(TesStruct *S) {
  resource_core::BaseMsgID name;
  dspParam view(S, PRODUCT_PREFIX_DSP, param::kInitialWeights, fragment(name, "mapBlkInitialValueOfFilterWeights"));
  if (hasError(S)) return;
  const long long n = view.getNumberOfElements();
  // An empty parameter would leave the weights reload nothing to read.
  if (n == 0 || (n > 1 && n != filterLength(S))) return raiseError(S, "initFilterWtsWrongSize");
  if (!isInputComplex(S, 0) && view.isComplex()) raiseError(S, "initFilterWtsNotReal");
}

}  // namespace lms
