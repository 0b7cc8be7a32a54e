// Dialog-parameter readers of the source blocks: element 0 of a parameter, a default when the
// parameter is empty or missing.
#pragma once

#include <tes.h>

namespace srccommon {

bool paramIsEmpty(const TesStruct *S, int index);
int paramNumElements(const TesStruct *S, int index);
double paramDouble(const TesStruct *S, int index, double whenEmpty = 0.0);
double paramElement(const TesStruct *S, int index, int element);  // 0 beyond the last element
// Element 0 truncated toward zero; values outside the int range give whenEmpty.
int paramInt(const TesStruct *S, int index, int whenEmpty = 0);

}  // namespace srccommon
