// Dialog parameter checks, in a fixed order, stopping at the first failure.
#include <DSPTesCommon.h>
#include <multirate/parameter_checks.h>
#include <qy.h>

#include <utility>

#include "block_methods.h"
#include "build_messages.h"
#include "firsrc_params.h"
#include "type_rules.h"

namespace firsrc {

namespace {

using namespace DSPTesCommon;

constexpr int kHelperReports = 0, kBlockReports = 1;
using multirate::IntegerBound;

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
  for (const auto &[index, key] : {std::pair{param::kDecimationFactor, "mapBlkDecimationFactor"},
                                   std::pair{param::kInterpolationFactor, "mapBlkInterpolationFactor"}})
    if (!multirate::checkIntegerScalar(S, index, key, IntegerBound::kAboveZero, fragment)) return;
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
  if (!multirate::checkFirFixptSettings(S, kSettings, checkSetting)) return;
  if (!dspIsPopupParamValid(S, param::kRoundingMode, 1, 7)) return;
  if (!dspIsPopupParamValid(S, param::kOverflowMode, 1, 2)) return;
  if (!multirate::checkFilterObjectSettings(S, kFilterObject, fragment)) return;
  if (!dspIsPopupParamValid(S, param::kArbitraryFrameLength, 0, 1)) return;
  if constexpr (kSystemObject) dspIsPopupParamValid(S, param::kSystemObjectExtra, 0, 4);
}

}  // namespace firsrc
