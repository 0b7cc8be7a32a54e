// The normalization block's settings and the dimension split its run time and generated code
// share.
#pragma once

#include <tes.h>

#include "elementary/fixpt_checks.h"

namespace normalize {

inline constexpr int kBias = 0, kNorm = 1, kOver = 2, kDimension = 3, kRounding = 15, kOverflow = 16, kOverride = 2;
inline constexpr mathblk::Setting kProduct{6, 7, 8, "product output"};
inline constexpr mathblk::Setting kAccumulator{9, 10, 11, "accumulator"};
inline constexpr mathblk::Setting kOutput{12, 13, 14, "output"};

// L (length along the normalized dimension), P (product of the dimensions before it), Q (after).
struct Split {
  int len = 0, low = 1, high = 1, dim = 0, rank = 1;
};

// Resolves the dimension and the split from the compiled input dimensions; raises
// "dsp:block:dimNotOne" or "dspshared:block:dimExceedsSigDim" and answers false.
bool resolveSplit(TesStruct *S, Split *split);
bool productLengths(TesStruct *S, int *wl, int *fl);
bool accumulatorLengths(TesStruct *S, int *wl, int *fl);

void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace normalize
