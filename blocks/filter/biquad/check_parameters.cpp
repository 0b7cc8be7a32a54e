// Dialog parameter checks, in a fixed order, stopping at the first failure.
#include <DSPTesCommon.h>
#include <qy.h>

#include <cmath>

#include "biquad_params.h"
#include "block_methods.h"

namespace biquad {

namespace {

using namespace DSPTesCommon;

constexpr int kErrorModeHelper = 0;  // the checker reports
constexpr int kErrorModeBlock = 1;   // the checker answers, the block reports

dspParamCheckerID valueChecker() {
  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setTypeCheck(6);
  c.setValueClassCheck(2);
  return c;
}

bool checkValue(TesStruct *S, int index, const char *fragmentKey) {
  BaseMsgID name;
  return valueChecker().check(S, index, fragment(name, fragmentKey), kErrorModeHelper, 0) && !hasError(S);
}

// Reports key unless parameter index passes the checker.
bool checkWith(TesStruct *S, const dspParamCheckerID &checker, int index, const char *fragmentKey,
               const char *key) {
  BaseMsgID name;
  if (checker.check(S, index, fragment(name, fragmentKey), kErrorModeBlock, 0)) return true;
  if (!hasError(S)) raiseError(S, key);
  return false;
}

// A real double scalar, finite, integer valued, within 1..3.
bool isModeScalarValid(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || qyGetNumberOfElements(p) != 1 || !qyIsDouble(p) || qyIsComplex(p)) return false;
  const double v = qyGetScalar(p);
  return std::isfinite(v) && v == std::floor(v) && v >= 1.0 && v <= 3.0;
}

bool emptyAcceptedInMode1(const TesStruct *S, const dspParam &p) {
  return tqGetTesMode(S) == 1 && p.isEmpty();
}

bool checkFixptSetting(TesStruct *S, int mode, const char *settingName, const dspParamCheckerID &wl,
                       const dspParamCheckerID &fl) {
  if (!dspIsPopupParamValid(S, mode, -2, 5)) return false;
  const int m = paramInt(S, mode);
  if (m == 0 || m == 1) {
    BaseMsgID name;
    if (!wl.check(S, mode + 1, fragment(name, "mapBlkWordLength"), kErrorModeBlock, 0)) {
      if (!hasError(S)) raiseSharedSettingError(S, "sgnFixptWdLenWrong1", settingName);
      return false;
    }
  }
  if (m == 0) {
    BaseMsgID name;
    if (!fl.check(S, mode + 2, fragment(name, "mapBlkFractionLength"), kErrorModeBlock, 0)) {
      if (!hasError(S)) raiseSharedSettingError(S, "fixptFracLenNotInt1", settingName);
      return false;
    }
  }
  return !hasError(S);
}

// Source 5: two L x 3 matrices of the same row count.
bool checkSeparateMatrices(TesStruct *S) {
  const int denIndex = denominatorParamIndex(S);
  if (!checkValue(S, param::kSosMatrix, "mapBlkNumeratorCoefficients")) return false;
  if (!checkValue(S, denIndex, "mapBlkDenominatorCoefficients")) return false;
  BaseMsgID numName, denName;
  dspParam num(S, PRODUCT_PREFIX_DSP, param::kSosMatrix, fragment(numName, "mapBlkNumeratorCoefficients"));
  if (hasError(S)) return false;
  dspParam den(S, PRODUCT_PREFIX_DSP, denIndex, fragment(denName, "mapBlkDenominatorCoefficients"));
  if (hasError(S)) return false;
  const bool numPresent = !emptyAcceptedInMode1(S, num);
  const bool denPresent = !emptyAcceptedInMode1(S, den);
  if (numPresent && num.getNumberOfColumns() != 3) return raiseError(S, "numMatNotLx3"), false;
  if (denPresent && den.getNumberOfColumns() != 3) return raiseError(S, "denMatNotLx3"), false;
  if (numPresent && denPresent && num.getNumberOfRows() != den.getNumberOfRows())
    return raiseError(S, "numDenDimsMismatch"), false;
  if (denPresent)
    for (int k = 0; k < den.getNumberOfRows(); ++k)
      if (den.getRealValueAsDouble(k) == 0.0) return raiseError(S, "leadDenomCoeffZero"), false;
  return true;
}

bool checkSosMatrix(TesStruct *S) {
  if (!checkValue(S, param::kSosMatrix, "mapBlkSosMatrix")) return false;
  BaseMsgID name;
  dspParam sos(S, PRODUCT_PREFIX_DSP, param::kSosMatrix, fragment(name, "mapBlkSosMatrix"));
  if (hasError(S)) return false;
  if (emptyAcceptedInMode1(S, sos)) return true;
  if (sos.getNumberOfColumns() != 6) return raiseError(S, "sosMatNotMx6"), false;
  const int L = sos.getNumberOfRows();
  for (int k = 0; k < L; ++k)
    if (sos.getRealValueAsDouble(k + 3 * L) == 0.0) return raiseError(S, "leadDenomCoeffZero"), false;
  return true;
}

// The scale values of every configuration that has them: 1 or L + 1 values (the run time reads
// L + 1).
bool checkScaleValues(TesStruct *S) {
  dspParamCheckerID checker = valueChecker();
  checker.setDimensionsCheck(2);
  checker.setComplexityCheck(1);
  BaseMsgID name;
  if (!checker.check(S, param::kScaleValues, fragment(name, "mapBlkScaleValues"), kErrorModeHelper, 0) ||
      hasError(S))
    return false;
  BaseMsgID viewName;
  dspParam scale(S, PRODUCT_PREFIX_DSP, param::kScaleValues, fragment(viewName, "mapBlkScaleValues"));
  if (hasError(S)) return false;
  if (emptyAcceptedInMode1(S, scale)) return true;
  const int L = getNumSections(S);
  if (hasError(S)) return false;
  const int n = scale.getNumberOfElements();
  if (n != 1 && n != L + 1) return raiseError(S, "scaleValNotScalarOrWrongLen"), false;
  return true;
}

bool checkSectionIOSettings(TesStruct *S, const dspParamCheckerID &wl, const dspParamCheckerID &fl) {
  if (!isModeScalarValid(S, param::kSectionInputMode)) return raiseError(S, "secInModeArgNotValid"), false;
  if (!isModeScalarValid(S, param::kSectionOutputMode)) return raiseError(S, "secOutModeArgNotValid"), false;
  if (paramInt(S, param::kSectionInputMode) != 1) {
    if (!checkWith(S, wl, param::kSectionInputWordLength, "mapBlkStageInputWordLength", "stageInWordLenOutRange") ||
        !checkWith(S, fl, param::kSectionInputFracLength, "mapBlkStageInputFracLength", "sectionInFracLenNotInt"))
      return false;
  }
  if (paramInt(S, param::kSectionOutputMode) != 1) {
    if (!checkWith(S, wl, param::kSectionOutputWordLength, "mapBlkStageOutputWordLength", "sectOutWordLenOutRange") ||
        !checkWith(S, fl, param::kSectionOutputFracLength, "mapBlkStageOutputFracLength", "sectionOutFracLenNotInt"))
      return false;
  }
  return true;
}

bool checkMultiplicandSetting(TesStruct *S, const dspParamCheckerID &wl, const dspParamCheckerID &fl) {
  if (!isModeScalarValid(S, param::kMultiplicandMode)) return raiseError(S, "invalidTapSumMode"), false;
  if (paramInt(S, param::kMultiplicandMode) == 1) return true;
  return checkWith(S, wl, param::kMultiplicandWordLength, "mapBlkMultiplicandWordLength", "multWordLenOutRange") &&
         checkWith(S, fl, param::kMultiplicandFracLength, "mapBlkMultiplicandFracLength", "multFracLenNotInt");
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kStructure, 0, 3)) return;
  if (!dspIsPopupParamValid(S, param::kInputProcessing, 1, 2)) return;
  const int structure = structureCode(S);
  if (isTwoSided(structure)) {
    if (!checkValue(S, param::kNumInitialConditions, "mapBlkNumeratorInitialConditions")) return;
    if (!checkValue(S, param::kDenInitialConditions, "mapBlkDenominatorInitialConditions")) return;
  } else if (!checkValue(S, param::kInitialConditions, "mapBlkInitialConditions")) {
    return;
  }

  const int source = coefficientSource(S);
  if (source == 5) {
    // The block build reads both matrices of this form from one parameter: refused.
    if constexpr (!kSystemObject) return raiseError(S, "invalidCoeffSource");
    if (!checkSeparateMatrices(S)) return;
  } else if (source != 2) {
    if (!checkSosMatrix(S)) return;
  }
  if (!coeffsFromPorts(S) && hasScaleValues(S) && !checkScaleValues(S)) return;

  const dspParamCheckerID wl = dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128);
  const dspParamCheckerID fl = dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  if (!checkFixptSetting(S, param::kCoefficientMode, "first coefficient", wl, fl)) return;
  if (paramInt(S, param::kCoefficientMode) == 0) {
    if (!checkWith(S, fl, param::kDenCoeffFracLength, "mapBlkDenominatorFractionLength", "denFracLenNotInt")) return;
    if (!checkWith(S, fl, param::kScaleValueFracLength, "mapBlkScaleValueFractionLength", "scaleFracLenNotInt"))
      return;
  }
  if (paramInt(S, param::kProductMode) == 0 &&
      !checkWith(S, fl, param::kDenProductFracLength, "mapBlkDenominatorProductOutputFractionLength",
                 "denProdOutFracLenNotInt"))
    return;
  if (paramInt(S, param::kAccumulatorMode) == 0 &&
      !checkWith(S, fl, param::kDenAccumulatorFracLength, "mapBlkDenominatorAccumulatorFractionLength",
                 "denAccFracLenNotInt"))
    return;
  if (!checkSectionIOSettings(S, wl, fl)) return;
  if (structure != 0 && !checkFixptSetting(S, param::kStateMode, "state", wl, fl)) return;
  if (structure == 1) {
    if (paramInt(S, param::kStateMode) == 0 &&
        !checkWith(S, fl, param::kDenStateFracLength, "mapBlkDenominatorStateFractionLength", "denStateFracLenNotInt"))
      return;
    if (!checkMultiplicandSetting(S, wl, fl)) return;
  }
  if (!checkFixptSetting(S, param::kProductMode, "product output", wl, fl)) return;
  if (!checkFixptSetting(S, param::kAccumulatorMode, "accumulator", wl, fl)) return;
  if (!checkFixptSetting(S, param::kOutputMode, "output", wl, fl)) return;
  if (!dspIsPopupParamValid(S, param::kRoundingMode, 1, 7)) return;
  if (!dspIsPopupParamValid(S, param::kOverflowMode, 1, 2)) return;
  if (source == 3 && paramInt(S, param::kDfiltArithmetic) == 2) {
    if (!checkWith(S, wl, param::kDfiltInputWordLength, "mapBlkDfiltInputWordLength", "dfiltInWordLenOutRange")) return;
    checkWith(S, fl, param::kDfiltInputFracLength, "mapBlkDfiltInputFractionLength", "dfiltInFracLenNotInt");
  }
}

}  // namespace biquad
