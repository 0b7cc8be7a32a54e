// The variable fractional delay block's dialog: parameter positions and the readers every method,
// the run time and the tests share. Nothing is cached; every reader looks at the record.
#pragma once

#include <dialog_values/dialog_values.h>
#include <tes.h>

namespace vardelay {

namespace param {
inline constexpr int kCount = 35;
inline constexpr int kInterpolationMode = 0;
inline constexpr int kMaximumDelay = 1;
inline constexpr int kInputProcessing = 2;
inline constexpr int kInterpolationFilter = 3;
inline constexpr int kInitialConditions = 4;
inline constexpr int kFarrowFilterLength = 6;
inline constexpr int kInterpolationPointsPerInputSample = 7;
inline constexpr int kFirSmallDelayAction = 9;
inline constexpr int kFarrowSmallDelayAction = 10;
inline constexpr int kDisableDirectFeedthrough = 11;
inline constexpr int kCoeffMode = 12;
inline constexpr int kAccumPolyValMode = 15;
inline constexpr int kProdPolyValMode = 18;
inline constexpr int kProdOutputMode = 21;
inline constexpr int kAccumMode = 24;
inline constexpr int kMultiplicandPolyValMode = 27;
inline constexpr int kOutputMode = 30;
inline constexpr int kRoundingMode = 33;
inline constexpr int kOverflowMode = 34;
}  // namespace param

enum Mode : int { kWholeSample = 0, kLinear = 1, kFir = 2, kFarrow = 3 };

// Element 0 of a parameter as double (0 when missing or empty), and truncated toward zero to int
// (NaN 0, saturating).
using dialog_values::paramDouble;
using dialog_values::paramInt;

inline int interpolationMode(const TesStruct *S) { return paramInt(S, param::kInterpolationMode); }
inline bool isFrameBased(const TesStruct *S) { return paramInt(S, param::kInputProcessing) != 2; }
inline bool directFeedthroughDisabled(const TesStruct *S) {
  return paramInt(S, param::kDisableDirectFeedthrough) == 1;
}
// The small-delay action of FIR or Farrow mode is 2 (no raise of the minimum delay).
bool usesModeOption2(const TesStruct *S);
// MaximumDelay truncated to int; 0 when empty.
int getMaxDelay(TesStruct *S);
// Rows and columns of InterpolationFilter (0 when empty); its element count.
int filterRows(const TesStruct *S);
int filterColumns(const TesStruct *S);
int filterElements(const TesStruct *S);

}  // namespace vardelay
