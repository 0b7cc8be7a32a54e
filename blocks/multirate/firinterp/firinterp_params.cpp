#include "firinterp_params.h"

#include <multirate/multirate_common.h>

namespace firinterp {

int getInterpolationFactor(const TesStruct *S) { return paramInt(S, param::kInterpolationFactor); }

int getNumCoefficients(TesStruct *S) { return multirate::coefficientCount(S, param::kCoefficients); }

bool areCoefficientsComplex(TesStruct *S) { return multirate::areCoefficientsComplex(S); }

bool isMultirate(const TesStruct *S) { return !isSingleRateOption(S) && getInterpolationFactor(S) != 1; }

int numChannels(TesStruct *S) { return isElementsAsChannels(S) ? inputRows(S) * inputCols(S) : inputCols(S); }

int frameSize(TesStruct *S) { return isElementsAsChannels(S) ? 1 : inputRows(S); }

}  // namespace firinterp
