// The scalar quantizer's dialog parameters, the settings read from them, and the binary-search
// constants that the run time and the code-generation record share.
#pragma once

#include <quantizers/quant_types.h>
#include <tes.h>

#include <cmath>

namespace scalarquant {

namespace param {
inline constexpr int kMode = 0;            // 1 encode, 2 decode, 3 encode and decode
inline constexpr int kSource = 1;          // 1 dialog, 2 input ports
inline constexpr int kBoundary = 2;
inline constexpr int kCodebook = 3;
inline constexpr int kSearch = 4;          // 1 linear, 2 binary
inline constexpr int kTieRule = 5;         // 1 lower index, 2 higher index
inline constexpr int kOutputError = 6;     // check box, read as the double itself
inline constexpr int kInvalidIndex = 7;    // 1 clip, 2 clip and warn, 3 error
inline constexpr int kShowAdditional = 8;
inline constexpr int kIndexType = 9;       // 1..6: int8 .. uint32
inline constexpr int kCodewordType = 10;   // 1..8: double .. uint32
inline constexpr int kRounding = 11;
inline constexpr int kOverflow = 12;
inline constexpr int kCount = 13;
}  // namespace param

inline constexpr int kEncode = 1;
inline constexpr int kDecode = 2;
inline constexpr int kEncodeDecode = 3;

using quantizers::paramInt;
using quantizers::paramOn;

inline int quantizerMode(const TesStruct *S) { return paramInt(S, param::kMode); }
inline bool fromDialog(const TesStruct *S) { return paramInt(S, param::kSource) == 1; }
inline bool isEncoding(int mode) { return mode == kEncode || mode == kEncodeDecode; }
inline bool binarySearch(const TesStruct *S) { return paramInt(S, param::kSearch) == 2; }
inline bool higherIndexRule(const TesStruct *S) { return paramInt(S, param::kTieRule) == 2; }
inline bool errorOutputOn(const TesStruct *S) { return paramOn(S, param::kOutputError); }

inline int numInputPorts(const TesStruct *S) {
  if (fromDialog(S)) return 1;
  return quantizerMode(S) == kEncodeDecode ? 3 : 2;
}
inline int numOutputPorts(const TesStruct *S) {
  const int mode = quantizerMode(S);
  if (mode != kEncodeDecode) return 1;
  return errorOutputOn(S) ? 3 : 2;
}

// Binary-search halvings for h cells (the constants 0.301 and 0.001 are exact, so that generated
// code searches as the simulation does); 0 for fewer than one cell, where nothing searches.
inline int searchBits(int cells) {
  if (cells < 1) return 0;
  return static_cast<int>(std::log10(static_cast<double>(cells)) / 0.301 - 0.001) + 1;
}
// The first step of the search, 2^(bits - 1).
inline int searchMaxval(int bits) { return static_cast<int>(std::pow(2.0, bits)) / 2; }

// The block's plain-text error status and warnings.
inline void setError(TesStruct *S, const char *text) { tqSetErrorStatus(S, text); }

}  // namespace scalarquant
