// The oscillator block's dialog parameters (zero-based), the predicates on them and the derived
// quantities that the methods, the run-time cache and the code generator share.
#pragma once

#include <dialog_values/dialog_values.h>
#include <qy.h>
#include <tes.h>

#include <cstdint>

namespace nco {

namespace param {
inline constexpr int kIncSource = 0;        // 1 dialog, 2 input port
inline constexpr int kIncrement = 1;
inline constexpr int kOffsetSource = 2;     // 1 dialog, 2 input port
inline constexpr int kOffset = 3;
inline constexpr int kAccWordLength = 4;    // W
inline constexpr int kQuantErrOutput = 5;   // check box
inline constexpr int kDither = 6;           // check box
inline constexpr int kDitherBits = 7;
inline constexpr int kPnOrder = 8;
inline constexpr int kOutputSignal = 9;     // 1 sine, 2 cosine, 3 complex exponential, 4 both
inline constexpr int kOutputType = 10;      // 1 double, 2 single, 3 fixed point
inline constexpr int kOutWordLength = 11;
inline constexpr int kOutFracLength = 12;
inline constexpr int kFixedPopup = 13;
inline constexpr int kQuantize = 14;        // check box
inline constexpr int kQuantBits = 15;       // Q
inline constexpr int kSampleTime = 16;
inline constexpr int kSamplesPerFrame = 17;
inline constexpr int kFrameBased = 18;
inline constexpr int kCount = 19;
}  // namespace param

// Element 0 as a double (0 for a missing or empty parameter), and truncated toward zero (NaN
// reads as 0; saturating).
using dialog_values::paramDouble;
using dialog_values::paramInt;

// A parameter left out of checks and reads while the host only gathers sizes.
inline bool isSkipped(const TesStruct *S, int index) {
  const qyArray *p = tqGetYFcnParam(S, index);
  return tqGetTesMode(S) == tes::kModeSizesOnly && p && qyIsEmpty(p);
}
// Element 0 truncated, or the default while the parameter is skipped.
inline int paramIntOr(const TesStruct *S, int index, int fallback) {
  return isSkipped(S, index) ? fallback : paramInt(S, index);
}

inline bool isPhaseIncFromPort(const TesStruct *S) { return paramDouble(S, param::kIncSource) == 2.0; }
inline bool isPhaseOffsetFromPort(const TesStruct *S) { return paramDouble(S, param::kOffsetSource) == 2.0; }
inline bool hasNoInputPort(const TesStruct *S) { return !isPhaseIncFromPort(S) && !isPhaseOffsetFromPort(S); }
inline int numInputPorts(const TesStruct *S) { return (isPhaseIncFromPort(S) ? 1 : 0) + (isPhaseOffsetFromPort(S) ? 1 : 0); }
inline int offsetPort(const TesStruct *S) { return isPhaseIncFromPort(S) ? 1 : 0; }
inline bool isDitherOn(const TesStruct *S) { return paramDouble(S, param::kDither) != 0.0; }
inline bool isPhaseQuantized(const TesStruct *S) { return paramDouble(S, param::kQuantize) != 0.0; }
inline bool hasQuantErrorOutput(const TesStruct *S) {
  return paramDouble(S, param::kQuantErrOutput) != 0.0 && isPhaseQuantized(S);
}
inline int outputMode(const TesStruct *S) { return paramInt(S, param::kOutputSignal); }
inline bool isSineAndCosine(const TesStruct *S) { return outputMode(S) == 4; }
inline bool isOutputFixpt(const TesStruct *S) { return paramDouble(S, param::kOutputType) == 3.0; }
inline int numOutputPorts(const TesStruct *S) { return 1 + (isSineAndCosine(S) ? 1 : 0) + (hasQuantErrorOutput(S) ? 1 : 0); }
inline int quantErrorPort(const TesStruct *S) { return isSineAndCosine(S) ? 2 : 1; }
inline bool isQuantizationEffective(const TesStruct *S) {
  return isPhaseQuantized(S) &&
         int64_t{paramInt(S, param::kAccWordLength)} - int64_t{paramInt(S, param::kQuantBits)} > 0;
}
inline int sineTableRtpIndex(const TesStruct *S) {
  return (isPhaseIncFromPort(S) ? 0 : 1) + (isPhaseOffsetFromPort(S) ? 0 : 1);
}
inline int polyBitPatternRtpIndex(const TesStruct *S) { return sineTableRtpIndex(S) + 1; }

bool isFloatInput(TesStruct *S);
bool isOverrideFloat(TesStruct *S);
bool isOverrideTrueDoubles(TesStruct *S);
// The floating override replaces the accumulator (no input port, or floating inputs).
bool useFloatOverride(TesStruct *S);

// Table bits: Q with phase quantization, else W.
inline int tableBits(const TesStruct *S) {
  return isPhaseQuantized(S) ? paramInt(S, param::kQuantBits) : paramInt(S, param::kAccWordLength);
}

// The pattern of the pseudo-noise generator polynomial of order 2..31 (bit e for each x^e).
uint32_t pnPolynomialBitPattern(int order);

}  // namespace nco
