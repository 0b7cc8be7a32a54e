// Dialog-parameter readers of the signal management blocks: the first element of a parameter.
#pragma once

#include <dialog_values/dialog_values.h>
#include <tes.h>

namespace signalmgmt {

// The first element as a double (0 for a missing, empty or non-numeric parameter).
inline constexpr auto &paramValue = dialog_values::paramDoubleIfNumeric;
// The same truncated to int; NaN reads 0 and values beyond the int range saturate.
inline constexpr auto &paramInt = dialog_values::paramIntIfNumeric;
// Missing or empty; the element count (0 when missing, saturating at INT_MAX).
using dialog_values::paramElementCount;
using dialog_values::paramEmpty;
// A real double scalar whose value is finite, whole and within lo..hi.
bool isWholeScalarInRange(const TesStruct *S, int index, double lo, double hi);

}  // namespace signalmgmt
