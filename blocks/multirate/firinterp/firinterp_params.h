// The FIR interpolation block's dialog: parameter positions, readers of single settings and the
// derived quantities (L, N, P, channels, frames) that every method, the run time and the code
// generator share. Nothing is cached; every reader looks at the record each time.
#pragma once

#include <multirate/dialog_params.h>
#include <tes.h>

namespace firinterp {

using namespace multirate::params;

namespace param {
inline constexpr int kCount = 28;
inline constexpr int kCoefficientSource = 0;
inline constexpr int kCoefficients = 1;
inline constexpr int kInterpolationFactor = 2;
inline constexpr int kRateOption = 3;
inline constexpr int kInputProcessing = 4;
inline constexpr int kInitialConditions = 5;
inline constexpr int kFilterObjectArithmetic = 6;
inline constexpr int kFilterObjectInputWordLength = 7;
inline constexpr int kFilterObjectInputFractionLength = 8;
inline constexpr int kCoefficientMode = 13;
inline constexpr int kProductMode = 16;
inline constexpr int kAccumulatorMode = 19;
inline constexpr int kOutputMode = 22;
inline constexpr int kRoundingMode = 25;
inline constexpr int kOverflowMode = 26;
inline constexpr int kMultithreading = 27;
}  // namespace param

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
