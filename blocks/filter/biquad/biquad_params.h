// The biquad block's dialog: parameter positions, the readers of single settings, and the
// derived facts every method shares (sections, channels, frame length, scale-value gating).
// Nothing is cached; every reader looks at the record each time.
#pragma once

#include <dialog_values/dialog_values.h>
#include <tes.h>

#include <cstdint>

#include "build_messages.h"

namespace biquad {

namespace param {
inline constexpr int kCount = 44;
inline constexpr int kCoefficientSource = 0;
inline constexpr int kStructure = 1;
inline constexpr int kSosMatrix = 2;  // the numerator matrix with source 5
// The block build keeps its scale values at 3 and the unity optimisation flag at 4; the
// system-object build keeps its denominator matrix (source 5) at 3 and its scale values at 4,
// and has no unity optimisation.
inline constexpr int kScaleValues = kSystemObject ? 4 : 3;
inline constexpr int kSystemDenominator = 3;
inline constexpr int kUnityScaleValues = 4;
inline constexpr int kScaleValuesPresent = 5;
inline constexpr int kInitialConditions = 6;
inline constexpr int kNumInitialConditions = 7;
inline constexpr int kDenInitialConditions = 8;
inline constexpr int kInputProcessing = 9;
inline constexpr int kDfiltArithmetic = 10;
inline constexpr int kDfiltInputWordLength = 11;
inline constexpr int kDfiltInputFracLength = 12;
inline constexpr int kDenCoeffFracLength = 13;
inline constexpr int kScaleValueFracLength = 14;
inline constexpr int kSectionInputMode = 15;
inline constexpr int kSectionOutputMode = 16;
inline constexpr int kSectionInputWordLength = 17;
inline constexpr int kSectionInputFracLength = 18;
inline constexpr int kSectionOutputWordLength = 19;
inline constexpr int kSectionOutputFracLength = 20;
inline constexpr int kMultiplicandMode = 21;
inline constexpr int kMultiplicandWordLength = 22;
inline constexpr int kMultiplicandFracLength = 23;
inline constexpr int kDenProductFracLength = 24;
inline constexpr int kDenAccumulatorFracLength = 25;
inline constexpr int kDenStateFracLength = 26;
inline constexpr int kCoefficientMode = 27;
inline constexpr int kProductMode = 30;
inline constexpr int kAccumulatorMode = 33;
inline constexpr int kStateMode = 36;
inline constexpr int kOutputMode = 39;
inline constexpr int kRoundingMode = 42;
inline constexpr int kOverflowMode = 43;
}  // namespace param

enum class Structure { DF1 = 0, DF1T = 1, DF2 = 2, DF2T = 3 };

// Element 0 of a parameter as a double (0 when missing or empty) and truncated to int (NaN 0,
// saturating).
using dialog_values::paramDouble;
using dialog_values::paramInt;

inline int coefficientSource(const TesStruct *S) { return paramInt(S, param::kCoefficientSource); }
inline int structureCode(const TesStruct *S) { return paramInt(S, param::kStructure); }
inline bool coeffsFromPorts(const TesStruct *S) { return coefficientSource(S) == 2; }
inline bool isTwoSided(int structure) { return structure == 0 || structure == 1; }

// Sources 2 and 5 may have no scale values (parameter 5 equal to 2); the others always have them.
bool hasScaleValues(const TesStruct *S);
// The unity optimisation (block build, dialog and filter-object sources, parameter 4 = 1).
bool unityScaleValueOptimisation(const TesStruct *S);
// The run-time parameter RTP_COEFF3_BOOL exists: coefficients not from ports, and the unity
// optimisation on. (The system-object build has no such parameter; the block build refuses
// source 5.)
bool scaleValueFlagsRegistered(const TesStruct *S);
// The caches' gate: set, a scale value is applied only where its flag is set, none without flags.
bool isScaleValueGatingOn(const TesStruct *S);

// Input processing 1, or 3 with frame data on the port.
bool isInputPortFrameBased(TesStruct *S, int port);
int getNumChannels(TesStruct *S);
int getFrameLength(TesStruct *S);
// With coefficients from ports the columns of input port 1 (block build) or its rows
// (system-object build), else the rows of the section matrix. Opening
// the matrix may set the error status; callers test it.
int getNumSections(TesStruct *S);

// Index of the denominator matrix (source 5) and the fragment keys of the coefficient parameters.
int denominatorParamIndex(const TesStruct *S);
const char *sosMatrixFragmentKey(const TesStruct *S);

// Dialog parameter 2 is complex (the section matrix holds numerator and denominator together).
bool isSosMatrixComplex(TesStruct *S);
// The coefficients the run time reads are complex: input port 1, or run-time parameter 1.
bool areCoefficientsComplex(TesStruct *S);
// States are complex when input port 0 or the numerator coefficients are.
bool areStatesComplex(TesStruct *S);

// The index of IC2RTP (direct forms I and I transposed).
int ic2RtpIndex(TesStruct *S);
int numRunTimeParams(TesStruct *S);

// Input port 0 is variable-size (dimensions mode 1).
bool isInputVariableSized(TesStruct *S);

}  // namespace biquad
