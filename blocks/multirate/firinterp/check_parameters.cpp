// Dialog parameter checks, in a fixed order, stopping at the first failure.
#include <DSPTesCommon.h>
#include <multirate/block_messages.h>
#include <multirate/parameter_checks.h>

#include "block_methods.h"
#include "firinterp_params.h"
#include "type_rules.h"

namespace firinterp {

using namespace DSPTesCommon;
using multirate::IntegerBound;

void mdlCheckParameters(TesStruct *S) {
  if (!dspIsPopupParamValid(S, param::kCoefficientSource, 1, 5)) return;
  if (!dspIsPopupParamValid(S, param::kRateOption, 1, 2)) return;
  if (!dspIsPopupParamValid(S, param::kInputProcessing, 1, 2)) return;
  if (!multirate::checkIntegerScalar(S, param::kInterpolationFactor, "mapBlkInterpolationFactor",
                                     IntegerBound::kAboveZero))
    return;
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
