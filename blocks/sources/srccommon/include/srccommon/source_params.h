// Dialog-parameter readers of the source blocks: element 0 of a parameter, a default when the
// parameter is empty or missing.
#pragma once

#include <dialog_values/dialog_values.h>
#include <tes.h>

namespace srccommon {

using dialog_values::paramElementCount;
using dialog_values::paramEmpty;
double paramDouble(const TesStruct *S, int index, double whenEmpty = 0.0);
double paramElement(const TesStruct *S, int index, int element);  // 0 beyond the last element
// Element 0 truncated toward zero; values outside the int range give whenEmpty.
int paramInt(const TesStruct *S, int index, int whenEmpty = 0);
// The samples-per-frame parameter at `index` as a frame length: element 0 truncated, and 1 when
// the parameter is empty, cannot be read (its view sets the error status) or lies outside
// [1, 2^31).
int samplesPerFrame(TesStruct *S, int index);

}  // namespace srccommon
