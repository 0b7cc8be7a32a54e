// The FIR decimation block's dialog: parameter positions, readers of single settings and the
// derived quantities (D, N, m, algorithm code, rates) that every method, the run time and the
// code generator share. Nothing is cached; every reader looks at the record each time.
#pragma once

#include <multirate/dialog_params.h>
#include <tes.h>

namespace firdecim {

using namespace multirate::params;

namespace param {
// Positions; the fixed-point settings stand from kCoefficientMode on (multirate::firSettingsLayout).
enum : int {
  kCoefficientSource = 0, kCoefficients, kDecimationFactor, kRateOption, kInputProcessing, kInputOffset,
  kInitialConditions, kFilterStructure, kFilterObjectArithmetic, kFilterObjectInputWordLength,
  kFilterObjectInputFractionLength, kCoefficientMode = 15, kProductMode = 18, kAccumulatorMode = 21,
  kOutputMode = 24, kRoundingMode = 27, kOverflowMode, kAllowArbitraryFrameLength, kCount
};
}  // namespace param

inline constexpr FilterObjectParams kFilterObject = coefficientPortFilterObject(param::kFilterObjectArithmetic);
static_assert(kFilterObject.inputFractionLength == param::kFilterObjectInputFractionLength);

// Algorithm codes: direct form, transposed form, and their one-tap-per-phase forms.
enum AlgorithmCode : int { kDF = 1, kTDF = 2, kDFOneTap = 3, kTDFOneTap = 4 };

inline bool coeffsFromPort(const TesStruct *S) { return paramInt(S, param::kCoefficientSource) == 2; }
inline int filterStructure(const TesStruct *S) { return paramInt(S, param::kFilterStructure); }
inline bool isSampleInputProcessing(const TesStruct *S) { return paramInt(S, param::kInputProcessing) != 1; }
inline bool isFrameBased(const TesStruct *S) { return !isSampleInputProcessing(S); }

int getDecimationFactor(const TesStruct *S);
int getInputOffset(const TesStruct *S);
// Coefficient port: its element count; otherwise the dialog vector's.
int getNumCoefficients(TesStruct *S);
bool areCoefficientsComplex(TesStruct *S);
inline int getPhaseLength(TesStruct *S) { return phaseLength(getNumCoefficients(S), getDecimationFactor(S)); }

// RateOption != 1 and D != 1.
bool isMultirateProcessing(const TesStruct *S);
// RateOption == 1 or D == 1 (the output keeps the input rate).
inline bool isSingleRate(const TesStruct *S) { return !isMultirateProcessing(S); }
int getFIRDecimAlgorithmCode(TesStruct *S);
bool isArbitraryFrameLengthAllowed(const TesStruct *S);
bool hasVariableFrameLength(const TesStruct *S);

// Input offset brought into 0 .. D-1.
int reducedInputOffset(const TesStruct *S);

// The channel count of the input processing.
int numChannels(TesStruct *S);

}  // namespace firdecim
