// The dialog-parameter readers the convolution, matrix and wavelet blocks share: element 0 of a
// double parameter (0 when it is missing, empty or not double), and that value truncated toward
// zero to int (NaN reads 0, values beyond int saturate).
#pragma once

#include <dialog_values/dialog_values.h>

namespace correlation_services {

inline constexpr auto &paramDouble = dialog_values::paramDoubleIfDouble;
inline constexpr auto &paramInt = dialog_values::paramIntIfDouble;

}  // namespace correlation_services
