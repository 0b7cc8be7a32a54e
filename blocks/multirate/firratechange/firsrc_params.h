// The rate converter's dialog: parameter positions, readers and the derived quantities (L, M, N,
// Lp, channels, frame length) that every method, the run time and the code generator share.
#pragma once

#include <multirate/dialog_params.h>
#include <tes.h>

namespace firsrc {

using namespace multirate::params;

namespace param {
// Positions (the system-object build has one more); the fixed-point settings stand from
// kCoefficientMode on (multirate::firSettingsLayout).
enum : int {
  kCoefficientSource = 0, kCoefficients, kInterpolationFactor, kDecimationFactor, kFilterObjectArithmetic,
  kFilterObjectInputWordLength, kFilterObjectInputFractionLength, kCoefficientMode = 11, kProductMode = 14,
  kAccumulatorMode = 17, kOutputMode = 20, kRoundingMode = 23, kOverflowMode, kArbitraryFrameLength, kCount,
  kSystemObjectExtra = 26, kSystemObjectCount
};
}  // namespace param

inline constexpr FilterObjectParams kFilterObject{param::kCoefficientSource, 2, 4, param::kFilterObjectArithmetic,
                                                  param::kFilterObjectInputWordLength,
                                                  param::kFilterObjectInputFractionLength};

int getInterpolationFactor(const TesStruct *S);
int getDecimationFactor(const TesStruct *S);
int getCoefficientCount(const TesStruct *S);
// N / L (integer division); 0 when L is not positive.
int getPhaseLength(const TesStruct *S);
bool areCoefficientsComplex(TesStruct *S);
bool isArbitraryFrameLength(const TesStruct *S);
int numChannels(TesStruct *S);

}  // namespace firsrc
