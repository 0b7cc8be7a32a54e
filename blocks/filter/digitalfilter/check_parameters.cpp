// Dialog parameter checks: the first problem found is reported and ends the method.
#include <DSPTesCommon.h>
#include <dialog_values/dialog_values.h>
#include <entry/fixpt_settings.h>
#include <entry/shared_msg_ids.h>

#include <cmath>

#include "block_messages.h"
#include "block_methods.h"
#include "filter_params.h"

namespace digitalfilter {

namespace {

using DSPTesCommon::dspIsPopupParamValid;
using DSPTesCommon::dspParam;
using DSPTesCommon::dspParamCheckerID;
using entry::BaseMsgID;

using FragmentFn = BaseMsgID &(*)(BaseMsgID &);

constexpr int kReport = DSPTesCommon::PARAM_ERROR_MODE_REPORT;
constexpr int kSilent = DSPTesCommon::PARAM_ERROR_MODE_SILENT;
constexpr int kAlways = DSPTesCommon::PARAM_CHECK_ALWAYS;

dspParamCheckerID coefficientArrayChecker() {
  dspParamCheckerID c(PRODUCT_PREFIX_DSP);
  c.setTypeCheck(DSPTesCommon::PARAM_TYPE_DOUBLE);
  c.setValueClassCheck(DSPTesCommon::PARAM_VALUE_CLASS_REAL);
  return c;
}

dspParamCheckerID coefficientVectorChecker() {
  dspParamCheckerID c = coefficientArrayChecker();
  c.setDimensionsCheck(DSPTesCommon::PARAM_DIMS_VECTOR);
  return c;
}

// Reporting check (the helper reports the failure itself).
bool checkReported(TesStruct *S, const dspParamCheckerID &checker, int index, FragmentFn fragment) {
  BaseMsgID name;
  return checker.check(S, index, fragment(name), kReport, kAlways);
}

// Silent check; on failure the block raises its own id.
bool checkOwn(TesStruct *S, const dspParamCheckerID &checker, int index, FragmentFn fragment,
              std::string_view failureKey) {
  BaseMsgID name;
  if (checker.check(S, index, fragment(name), kSilent, kAlways)) return true;
  raiseBlockError(S, failureKey);
  return false;
}

bool sizesOnlyMode(const TesStruct *S) { return tqGetTesMode(S) == tes::kModeSizesOnly; }

// A sub-setting mode: one real, finite, whole double from 1 to 3.
bool isValidSubMode(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || !qyIsDouble(p) || qyIsComplex(p) || qyGetNumberOfElements(p) != 1) return false;
  const double v = qyGetScalar(p);
  return std::isfinite(v) && v == std::floor(v) && v >= 1.0 && v <= 3.0;
}

bool subModeSpecified(const TesStruct *S, int index) {
  const double v = qyGetScalar(tqGetYFcnParam(S, index));
  return v == 2.0 || v == 3.0;
}

// Steps 3: the coefficient parameters of a dialog or filter-object configuration.
void checkCoefficients(TesStruct *S, const FilterParams &p) {
  const dspParamCheckerID array = coefficientArrayChecker();
  const dspParamCheckerID vector = coefficientVectorChecker();
  if (p.filterType == FilterType::Sos) {
    if (!checkReported(S, array, param::kSosMatrix, entry::mapBlkSosMatrixMsgID)) return;
    if (!checkReported(S, vector, param::kScaleValues, entry::mapBlkScaleValuesMsgID)) return;
    if (sizesOnlyMode(S) &&
        (dialog_values::paramEmpty(S, param::kSosMatrix) || dialog_values::paramEmpty(S, param::kScaleValues)))
      return;
    BaseMsgID sosName, scaleName;
    dspParam sos(S, PRODUCT_PREFIX_DSP, param::kSosMatrix, entry::mapBlkSosMatrixMsgID(sosName));
    if (hasError(S)) return;
    dspParam scale(S, PRODUCT_PREFIX_DSP, param::kScaleValues,
                   entry::mapBlkScaleValuesMsgID(scaleName));
    if (hasError(S)) return;
    if (sos.getNumberOfRows() != 5) {
      raiseBlockError(S, "sosMatNotMx6");
      return;
    }
    if (scale.getNumberOfElements() != sos.getNumberOfColumns() + 1)
      raiseBlockError(S, "scaleValNotScalarOrWrongLen");
    return;
  }

  if (p.structure == Structure::Lattice) {
    if (!checkReported(S, vector, param::kReflection, entry::mapBlkReflectionCoefficientsMsgID))
      return;
  } else if (p.filterType != FilterType::AllPole) {
    if (!checkReported(S, vector, param::kNumerator, entry::mapBlkNumeratorCoefficientsMsgID))
      return;
  }
  const bool hasDenominator =
      p.filterType == FilterType::Iir ||
      (p.filterType == FilterType::AllPole && p.structure != Structure::Lattice);
  if (!hasDenominator) return;
  if (!checkReported(S, vector, param::kDenominator, entry::mapBlkDenominatorCoefficientsMsgID))
    return;
  if (sizesOnlyMode(S) && dialog_values::paramEmpty(S, param::kDenominator)) return;
  BaseMsgID denName;
  dspParam den(S, PRODUCT_PREFIX_DSP, param::kDenominator,
               entry::mapBlkDenominatorCoefficientsMsgID(denName));
  if (hasError(S)) return;
  // An empty denominator outside the sizes-only mode has no a0: refused like a zero a0.
  const bool a0Zero = den.getNumberOfElements() == 0 ||
                      (den.getRealValueAsDouble(0) == 0.0 &&
                       (!den.isComplex() || den.getImagValueAsDouble(0) == 0.0));
  if (a0Zero) raiseBlockError(S, "firstDenCoeffZero");
}

void checkTapSumParams(TesStruct *S, const dspParamCheckerID &wl, const dspParamCheckerID &fl) {
  if (!isValidSubMode(S, param::kTapSumMode)) {
    raiseBlockError(S, "invalidTapSumMode");
    return;
  }
  if (!subModeSpecified(S, param::kTapSumMode)) return;
  if (!checkOwn(S, wl, param::kTapSumWordLength, entry::mapBlkTapSumWordLengthMsgID,
                "tapSumWordLenWrong"))
    return;
  checkOwn(S, fl, param::kTapSumFracLength, entry::mapBlkTapSumFracLengthMsgID,
           "tapSumFracLenNotInt");
}

// The multiplicand mode shares the tap sum's id for an invalid mode.
void checkMultiplicandParams(TesStruct *S, const dspParamCheckerID &wl,
                             const dspParamCheckerID &fl) {
  if (!isValidSubMode(S, param::kMultiplicandMode)) {
    raiseBlockError(S, "invalidTapSumMode");
    return;
  }
  if (!subModeSpecified(S, param::kMultiplicandMode)) return;
  if (!checkOwn(S, wl, param::kMultiplicandWordLength, entry::mapBlkMultiplicandWordLengthMsgID,
                "multWordLenOutRange"))
    return;
  checkOwn(S, fl, param::kMultiplicandFracLength, entry::mapBlkMultiplicandFracLengthMsgID,
           "multFracLenNotInt");
}

void checkSectionIOParams(TesStruct *S, const FilterParams &p, const dspParamCheckerID &wl,
                          const dspParamCheckerID &fl) {
  if (!isValidSubMode(S, param::kSectionIOMode)) {
    raiseBlockError(S, "sectIoModeArgInvalid");
    return;
  }
  if (!subModeSpecified(S, param::kSectionIOMode)) return;
  if (!checkOwn(S, wl, param::kSectionIOWordLength, entry::mapBlkStageIoWordLengthMsgID,
                "secIOWordLenWrongVal"))
    return;
  if (p.dfiltFixptInput) {
    if (!checkOwn(S, wl, param::kSectionInputWordLength, entry::mapBlkStageInputWordLengthMsgID,
                  "secInWordLenWrongVal"))
      return;
    if (!checkOwn(S, wl, param::kSectionOutputWordLength,
                  entry::mapBlkStageOutputWordLengthMsgID, "sectOutWordLenOutRange"))
      return;
  }
  if (!checkOwn(S, fl, param::kSectionInputFracLength, entry::mapBlkStageInputFracLengthMsgID,
                "sectionInFracLenNotInt"))
    return;
  checkOwn(S, fl, param::kSectionOutputFracLength, entry::mapBlkStageOutputFracLengthMsgID,
           "sectionOutFracLenNotInt");
}

bool checkSetting(TesStruct *S, const entry::FixptSetting &setting, const dspParamCheckerID &wl,
                  const dspParamCheckerID &fl) {
  entry::checkFixptSetting(S, setting, wl, fl);
  return !hasError(S);
}

}  // namespace

void mdlCheckParameters(TesStruct *S) {
  // 1. Popups.
  if (!dspIsPopupParamValid(S, param::kCoeffSource, 1, 3)) return;
  if (!dspIsPopupParamValid(S, param::kFilterType, 0, 3)) return;
  if (!dspIsPopupParamValid(S, param::kStructure, 0, 8)) return;
  if (!dspIsPopupParamValid(S, param::kInputProcessing, 1, 3)) return;
  const FilterParams p = readFilterParams(S);
  // An FIR filter has no direct form I or II structure; refused here so that start never meets
  // a configuration without a run time.
  if (p.filterType == FilterType::Fir && !p.structureSupported()) {
    raiseBlockError(S, "invalidFirFiltStruct");
    return;
  }
  // Second-order sections run from the dialog's section matrix or a filter object only: no run
  // time takes them from the input ports.
  if (p.filterType == FilterType::Sos && p.coeffsFromPorts()) {
    raiseBlockError(S, "sosCoeffsFromPortsNotSupported");
    return;
  }

  // 2. Initial conditions, for every coefficient source.
  const dspParamCheckerID array = coefficientArrayChecker();
  if (p.isDF1Family()) {
    if (!checkReported(S, array, param::kNumInitialConditions,
                       entry::mapBlkNumeratorInitialConditionsMsgID))
      return;
    if (!checkReported(S, array, param::kDenInitialConditions,
                       entry::mapBlkDenominatorInitialConditionsMsgID))
      return;
  } else if (!checkReported(S, array, param::kInitialConditions,
                            entry::mapBlkInitialConditionsMsgID)) {
    return;
  }

  // 3. Coefficients, when they come from the dialog or a filter object.
  if (p.coeffsFromRtp()) {
    checkCoefficients(S, p);
    if (hasError(S)) return;
  }

  // 4. Length checkers.
  const dspParamCheckerID wl = DSPTesCommon::dspGetWordLengthChecker(PRODUCT_PREFIX_DSP, 2, 128);
  const dspParamCheckerID fl = DSPTesCommon::dspGetFracLengthChecker(PRODUCT_PREFIX_DSP);
  const entry::FixptSettingsLayout &layout = entry::kDigitalFilterSettings;

  // 5. Coefficient setting.
  entry::checkFixptSetting(S, layout.coefficient, wl, fl);

  // 6. Denominator-side fraction lengths.
  if (!hasError(S) && p.hasDenominatorSide()) {
    if (p.coefficient.mode == 0) {
      if (!checkOwn(S, fl, param::kDenCoeffFracLength, entry::mapBlkDenominatorFractionLengthMsgID,
                    "denFracLenNotInt"))
        return;
      if (p.filterType == FilterType::Sos &&
          !checkOwn(S, fl, param::kScaleValueFracLength,
                    entry::mapBlkScaleValueFractionLengthMsgID, "scaleFracLenNotInt"))
        return;
    }
    if (p.productOutput.mode == 0 &&
        !checkOwn(S, fl, param::kDenProdOutFracLength,
                  entry::mapBlkDenominatorProductOutputFractionLengthMsgID,
                  "denProdOutFracLenNotInt"))
      return;
    if (p.accumulator.mode == 0 &&
        !checkOwn(S, fl, param::kDenAccumFracLength,
                  entry::mapBlkDenominatorAccumulatorFractionLengthMsgID, "denAccFracLenNotInt"))
      return;
  }

  // 7. Section input and output.
  if (hasError(S)) return;
  if (p.filterType == FilterType::Sos) {
    checkSectionIOParams(S, p, wl, fl);
    if (hasError(S)) return;
  }

  // 8. State, and for DF1T the denominator state and the multiplicand.
  const Structure s = p.structure;
  const bool hasStateSetting = s == Structure::TDF || s == Structure::DF1T ||
                               s == Structure::DF2 || s == Structure::DF2T ||
                               s == Structure::Lattice;
  if (hasStateSetting && !checkSetting(S, layout.state, wl, fl)) return;
  if (s == Structure::DF1T) {
    if (p.state.mode == 0 &&
        !checkOwn(S, fl, param::kDenStateFracLength,
                  entry::mapBlkDenominatorStateFractionLengthMsgID, "denStateFracLenNotInt"))
      return;
    checkMultiplicandParams(S, wl, fl);
    if (hasError(S)) return;
  }

  // 9. Tap sum of the symmetric FIR structures.
  if (p.isSymmetricFir()) {
    checkTapSumParams(S, wl, fl);
    if (hasError(S)) return;
  }

  // 10. Product output, accumulator, output.
  if (!checkSetting(S, layout.productOutput, wl, fl)) return;
  if (!checkSetting(S, layout.accumulator, wl, fl)) return;
  if (!checkSetting(S, layout.output, wl, fl)) return;

  // 11. Rounding and overflow.
  if (!dspIsPopupParamValid(S, param::kRoundingMode, 1, 7)) return;
  if (!dspIsPopupParamValid(S, param::kOverflowMode, 1, 2)) return;

  // 12. Filter-object input type.
  if (!hasError(S) && p.dfiltFixptInput) {
    if (!checkOwn(S, wl, param::kDfiltInputWordLength, entry::mapBlkDfiltInputWordLengthMsgID,
                  "dfiltInWordLenOutRange"))
      return;
    checkOwn(S, fl, param::kDfiltInputFracLength, entry::mapBlkDfiltInputFractionLengthMsgID,
             "dfiltInFracLenNotInt");
  }
}

}  // namespace digitalfilter
