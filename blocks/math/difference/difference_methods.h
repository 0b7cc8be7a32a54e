// The difference block's methods and the sizes its run time and generated code share.
#pragma once

#include <tes.h>

namespace difference {

inline constexpr int kRunning = 0, kChoice = 1, kDimension = 2, kAccMode = 5, kOutMode = 8, kRounding = 11,
                     kOverflow = 12;

bool runningMode(const TesStruct *S);
// The zero-based dimension the differences run along (0 for a one-dimensional input).
int differenceDimensionIndex(TesStruct *S);
// len (elements along the dimension), stride (product before it), outer (product after it).
void diffSizes(TesStruct *S, int *len, int *stride, int *outer);
// The accumulator's word and fraction length by its mode; false when the error status is set.
bool accumulatorLengths(TesStruct *S, int *wl, int *fl);

void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace difference
