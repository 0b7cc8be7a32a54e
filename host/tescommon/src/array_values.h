// Reading elements of host arrays of any numeric or logical class as double.
#pragma once

#include <qy.h>

namespace DSPTesCommon::detail {

// Non-sparse numeric or logical array (what parameter views and checks accept).
bool isNumericOrLogical(const qyArray *a);
// Element i of a data block of the array's class, as double; 0 out of range.
double valueAt(const qyArray *a, const void *data, qySize i);
inline double realAt(const qyArray *a, qySize i) { return valueAt(a, qyGetData(a), i); }
inline double imagAt(const qyArray *a, qySize i) {
  return qyIsComplex(a) ? valueAt(a, qyGetImagData(a), i) : 0.0;
}
// The element of largest magnitude, real and imaginary parts counted separately, sign kept,
// first on ties; 0 for an empty array.
double valueWithMaxAbs(const qyArray *a);

}  // namespace DSPTesCommon::detail
