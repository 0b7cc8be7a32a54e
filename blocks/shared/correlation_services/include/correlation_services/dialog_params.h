// The dialog-parameter readers the convolution, matrix and wavelet blocks share: element 0 of a
// double parameter (0 when it is missing, empty or not double), and that value truncated toward
// zero to int (NaN reads 0, values beyond int saturate).
#pragma once

#include <tes.h>

namespace correlation_services {

double paramDouble(const TesStruct *S, int index);
int paramInt(const TesStruct *S, int index);

}  // namespace correlation_services
