// Readers of the adaptive filters' dialog parameters: element 0 of a numeric parameter, with an
// empty (or missing) parameter read as 0 / off.
#pragma once

#include <dialog_values/dialog_values.h>
#include <qy.h>
#include <tes.h>

namespace adaptive {

// The parameter, or nullptr when it is missing or empty.
inline const qyArray *nonEmptyParam(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p && qyGetNumberOfElements(p) > 0 ? p : nullptr;
}

using dialog_values::paramEmpty;

// Integer part of element 0, saturated to int (0 for a missing, empty or NaN parameter).
using dialog_values::paramInt;

// Element 0 differs from 0 (NaN counts as non-zero); false for an empty parameter.
using dialog_values::paramOn;

}  // namespace adaptive
