// The rate converter's dialog: parameter positions, readers and the derived quantities (L, M, N,
// Lp, channels, frame length) that every method, the run time and the code generator share.
#pragma once

#include <multirate/dialog_params.h>
#include <tes.h>

namespace firsrc {

using namespace multirate::params;

namespace param {
inline constexpr int kCount = 26;
inline constexpr int kSystemObjectCount = 27;
inline constexpr int kCoefficientSource = 0;
inline constexpr int kCoefficients = 1;
inline constexpr int kInterpolationFactor = 2;
inline constexpr int kDecimationFactor = 3;
inline constexpr int kFilterObjectArithmetic = 4;
inline constexpr int kFilterObjectInputWordLength = 5;
inline constexpr int kFilterObjectInputFractionLength = 6;
inline constexpr int kCoefficientMode = 11;
inline constexpr int kProductMode = 14;
inline constexpr int kAccumulatorMode = 17;
inline constexpr int kOutputMode = 20;
inline constexpr int kRoundingMode = 23;
inline constexpr int kOverflowMode = 24;
inline constexpr int kArbitraryFrameLength = 25;
inline constexpr int kSystemObjectExtra = 26;
}  // namespace param

int getInterpolationFactor(const TesStruct *S);
int getDecimationFactor(const TesStruct *S);
int getCoefficientCount(const TesStruct *S);
// N / L (integer division); 0 when L is not positive.
int getPhaseLength(const TesStruct *S);
bool areCoefficientsComplex(TesStruct *S);
bool isArbitraryFrameLength(const TesStruct *S);
int numChannels(TesStruct *S);

}  // namespace firsrc
