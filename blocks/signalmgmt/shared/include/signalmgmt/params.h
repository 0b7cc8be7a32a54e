// Dialog-parameter readers of the signal management blocks: the first element of a parameter.
#pragma once

#include <tes.h>

namespace signalmgmt {

// The first element as a double (0 for a missing, empty or non-numeric parameter).
double paramValue(const TesStruct *S, int index);
// The same truncated to int; NaN reads 0 and values beyond the int range saturate.
int paramInt(const TesStruct *S, int index);
bool paramIsEmpty(const TesStruct *S, int index);
int paramNumElements(const TesStruct *S, int index);
// A real double scalar whose value is finite, whole and within lo..hi.
bool isWholeScalarInRange(const TesStruct *S, int index, double lo, double hi);

}  // namespace signalmgmt
