// The sine wave block's dialog parameters (read by zero-based index) and the predicates on them
// that every method shares.
#pragma once

#include <dialog_values/dialog_values.h>
#include <qy.h>
#include <tes.h>

#include <climits>
#include <cmath>

namespace sinewave {

namespace param {
inline constexpr int kAmplitude = 0;
inline constexpr int kFrequency = 1;
inline constexpr int kPhase = 2;
inline constexpr int kSampleMode = 3;      // 1 discrete, 2 continuous
inline constexpr int kComplexity = 4;      // 1 real, 2 complex
inline constexpr int kMethod = 5;          // 1 trigonometric, 2 table lookup, 3 differential
inline constexpr int kSampleTime = 6;
inline constexpr int kSamplesPerFrame = 7;
inline constexpr int kReEnable = 8;        // 1 reset to time zero, 2 catch up
inline constexpr int kTableOptimization = 9;  // 1 speed (full period), 2 memory (quarter)
inline constexpr int kFrameBased = 10;
inline constexpr int kCustomFloat = 11;
inline constexpr int kSigned = 12;
inline constexpr int kDataType = 13;
inline constexpr int kWordLength = 14;
inline constexpr int kFractionLength = 15;
inline constexpr int kCount = 16;
}  // namespace param

inline constexpr double kTwoPi = 6.283185307179586;
inline constexpr float kTwoPiF = 6.2831855f;

// Element 0 as a double; NaN for a missing or empty parameter (so that it equals no popup value).
inline double paramDouble(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  if (!p || qyGetNumberOfElements(p) < 1) return std::nan("");
  return qyGetScalar(p);
}

// Element 0 truncated toward zero (NaN and a missing parameter read as 0; saturating).
using dialog_values::paramInt;

inline bool isDiscrete(const TesStruct *S) { return paramDouble(S, param::kSampleMode) == 1.0; }
inline bool isTrigMode(const TesStruct *S) { return isDiscrete(S) && paramDouble(S, param::kMethod) == 1.0; }
inline bool isTableMode(const TesStruct *S) { return isDiscrete(S) && paramDouble(S, param::kMethod) == 2.0; }
inline bool isDiffMode(const TesStruct *S) { return isDiscrete(S) && paramDouble(S, param::kMethod) == 3.0; }
inline bool isQuarterTable(const TesStruct *S) { return paramDouble(S, param::kTableOptimization) == 2.0; }
inline bool isComplexOutput(const TesStruct *S) { return paramDouble(S, param::kComplexity) == 2.0; }

// A parameter not yet evaluated: empty while the host only gathers sizes.
inline bool notYetEvaluated(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return tqGetTesMode(S) == tes::kModeSizesOnly && p && qyIsEmpty(p);
}

// Simulation modes in which the differential mode drops its "Phase" run-time parameter.
inline bool isCodeGenMode(const TesStruct *S) {
  const int m = tqGetTesMode(S);
  return m == tes::kModeGeneratedCode || m == tes::kModeOtherTarget;
}

}  // namespace sinewave
