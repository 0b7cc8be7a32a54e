// Readers of the adaptive filters' dialog parameters: element 0 of a numeric parameter, with an
// empty (or missing) parameter read as 0 / off.
#pragma once

#include <qy.h>
#include <tes.h>

#include <cmath>
#include <limits>

namespace adaptive {

// The parameter, or nullptr when it is missing or empty.
inline const qyArray *nonEmptyParam(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return p && qyGetNumberOfElements(p) > 0 ? p : nullptr;
}

inline bool paramIsEmpty(const TesStruct *S, int index) { return nonEmptyParam(S, index) == nullptr; }

// Integer part of element 0, saturated to int (0 for a missing, empty or NaN parameter).
inline int paramInt(const TesStruct *S, int index) {
  const qyArray *p = nonEmptyParam(S, index);
  if (!p) return 0;
  const double v = qyGetScalar(p);
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// Element 0 differs from 0 (NaN counts as non-zero); false for an empty parameter.
inline bool paramNonZero(const TesStruct *S, int index) {
  const qyArray *p = nonEmptyParam(S, index);
  return p && qyGetScalar(p) != 0.0;
}

}  // namespace adaptive
