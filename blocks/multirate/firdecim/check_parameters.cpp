// Dialog parameter checks, in a fixed order, stopping at the first failure.
#include <DSPTesCommon.h>
#include <multirate/parameter_checks.h>

#include "block_messages.h"
#include "block_methods.h"
#include "firdecim_params.h"
#include "type_rules.h"

namespace firdecim {

using namespace DSPTesCommon;
using multirate::IntegerBound;

void mdlCheckParameters(TesStruct *S) {
  // Structures 1 and 2 only: the others have no work-vector layout of their own.
  if (!multirate::checkPopups(S, {{param::kCoefficientSource, 1, 5},
                                  {param::kRateOption, 1, 2},
                                  {param::kInputProcessing, 1, 2},
                                  {param::kFilterStructure, 1, 2}}))
    return;
  if (!multirate::checkIntegerScalar(S, param::kDecimationFactor, "mapBlkDecimationFactor", IntegerBound::kAboveZero))
    return;
  if (!multirate::checkIntegerScalar(S, param::kInputOffset, "mapBlkInputOffset", IntegerBound::kAtLeastZero)) return;
  if (!coeffsFromPort(S)) {
    if (!multirate::checkNumeric(S, param::kCoefficients, "mapBlkFIRFilterCoefficients")) return;
    // No coefficients leave no polyphase branch to filter with, whatever D is.
    if (getNumCoefficients(S) < 1) return raiseError(S, "polyPhCoefWrongNum");
  }
  if (!multirate::checkNumeric(S, param::kInitialConditions, "mapBlkOutputBufferInitialConditions")) return;
  if (!multirate::checkFilterObjectSettings(S, kFilterObject)) return;
  // The fixed-point settings, rounding and overflow are checked whatever parameter 29 holds:
  // the run time and the code generator index tables with them.
  if (!multirate::checkFirFixptSettings(S, kSettings)) return;
  if (!dspIsPopupParamValid(S, param::kRoundingMode, 1, 7)) return;
  if (!dspIsPopupParamValid(S, param::kOverflowMode, 1, 2)) return;
  if (!paramEmpty(S, param::kAllowArbitraryFrameLength))
    dspIsPopupParamValid(S, param::kAllowArbitraryFrameLength, 0, 1);
}

}  // namespace firdecim
