// The FIR interpolation block's dialog: parameter positions, readers of single settings and the
// derived quantities (L, N, P, channels, frames) that every method, the run time and the code
// generator share. Nothing is cached; every reader looks at the record each time.
#pragma once

#include <multirate/dialog_params.h>
#include <tes.h>

namespace firinterp {

using namespace multirate::params;

namespace param {
// Positions; the fixed-point settings stand from kCoefficientMode on (multirate::firSettingsLayout).
enum : int {
  kCoefficientSource = 0, kCoefficients, kInterpolationFactor, kRateOption, kInputProcessing,
  kInitialConditions, kFilterObjectArithmetic, kFilterObjectInputWordLength,
  kFilterObjectInputFractionLength, kCoefficientMode = 13, kProductMode = 16, kAccumulatorMode = 19,
  kOutputMode = 22, kRoundingMode = 25, kOverflowMode, kMultithreading, kCount
};
}  // namespace param

inline constexpr FilterObjectParams kFilterObject = coefficientPortFilterObject(param::kFilterObjectArithmetic);
static_assert(kFilterObject.inputFractionLength == param::kFilterObjectInputFractionLength);

inline bool coeffsFromPort(const TesStruct *S) { return paramInt(S, param::kCoefficientSource) == 2; }
inline bool isElementsAsChannels(const TesStruct *S) { return paramInt(S, param::kInputProcessing) != 1; }
inline bool isSingleRateOption(const TesStruct *S) { return paramInt(S, param::kRateOption) == 1; }
inline bool isSingleRateFrameMode(const TesStruct *S) { return !isElementsAsChannels(S) && isSingleRateOption(S); }

int getInterpolationFactor(const TesStruct *S);
// Coefficient port: its element count; otherwise the dialog vector's.
int getNumCoefficients(TesStruct *S);
inline int getInterpPhaseLength(TesStruct *S) { return phaseLength(getNumCoefficients(S), getInterpolationFactor(S)); }
bool areCoefficientsComplex(TesStruct *S);
// Rate option 2 and L != 1: the output passes through the double buffer.
bool isMultirate(const TesStruct *S);

// The channels and per-step samples of the input processing.
int numChannels(TesStruct *S);
int frameSize(TesStruct *S);

}  // namespace firinterp
