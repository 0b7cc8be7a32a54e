// Dialog parameter checks, in a fixed order, stopping at the first failure.
#include <DSPTesCommon.h>
#include <multirate/block_messages.h>
#include <multirate/parameter_checks.h>

#include "block_methods.h"
#include "firinterp_params.h"
#include "type_rules.h"

namespace firinterp {

void mdlCheckParameters(TesStruct *S) {
  using namespace DSPTesCommon;
  const bool factorValid = multirate::checkPopups(S, {{param::kCoefficientSource, 1, 5},
                                                      {param::kRateOption, 1, 2},
                                                      {param::kInputProcessing, 1, 2}}) &&
                           multirate::checkIntegerScalar(S, param::kInterpolationFactor, "mapBlkInterpolationFactor",
                                                         multirate::IntegerBound::kAboveZero);
  if (!factorValid) return;
  if (!dspIsPopupParamValid(S, param::kMultithreading, 0, 1)) return;
  if (!coeffsFromPort(S)) {
    if (!multirate::checkNumeric(S, param::kCoefficients, "mapBlkFIRFilterCoefficients")) return;
    // No coefficients leave no phase to filter with.
    if (getNumCoefficients(S) < 1) return multirate::raiseError(S, "polyPhCoefWrongNum");
  }
  if (!multirate::checkNumeric(S, param::kInitialConditions, "mapBlkOutputBufferInitialConditions")) return;
  if (!multirate::checkFilterObjectSettings(S, kFilterObject)) return;
  if (!multirate::checkFirFixptSettings(S, kSettings)) return;
  if (!dspIsPopupParamValid(S, param::kRoundingMode, 1, 7)) return;
  dspIsPopupParamValid(S, param::kOverflowMode, 1, 2);
}

}  // namespace firinterp
