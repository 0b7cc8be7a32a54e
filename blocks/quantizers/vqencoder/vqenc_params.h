// The vector quantizer encoder's dialog parameters, port layout and sizes.
#pragma once

#include <quantizers/quant_types.h>
#include <tes.h>

namespace vqenc {

namespace param {
inline constexpr int kCodebookSource = 0;  // 1 dialog, 2 input port
inline constexpr int kCodebook = 1;        // K x N, one codeword per column
inline constexpr int kDistortion = 2;      // 1 squared error, 2 weighted squared error
inline constexpr int kWeightSource = 3;    // 1 dialog, 2 input port
inline constexpr int kWeights = 4;
inline constexpr int kIndexType = 5;       // 1..6 int8 .. uint32, 7 inherited
inline constexpr int kTieRule = 6;         // 1 lowest index, 2 highest
inline constexpr int kOutputQ = 7;
inline constexpr int kOutputD = 8;
inline constexpr int kUnused = 9;
inline constexpr int kProductMode = 10;    // 0 lengths below, 2 same as input
inline constexpr int kAccumulatorMode = 13;  // 0 lengths below, 2 same as input, 3 same as product
inline constexpr int kRounding = 16;
inline constexpr int kOverflow = 17;
inline constexpr int kCount = 18;
}  // namespace param

using quantizers::paramInt;
using quantizers::paramOn;

inline bool codebookFromDialog(const TesStruct *S) { return paramInt(S, param::kCodebookSource) == 1; }
inline bool weighted(const TesStruct *S) { return paramInt(S, param::kDistortion) == 2; }
inline bool weightsFromDialog(const TesStruct *S) { return paramInt(S, param::kWeightSource) == 1; }
inline bool outputQ(const TesStruct *S) { return paramOn(S, param::kOutputQ); }
inline bool outputD(const TesStruct *S) { return paramOn(S, param::kOutputD); }
inline bool highestIndexRule(const TesStruct *S) { return paramInt(S, param::kTieRule) == 2; }

inline int numInputPorts(const TesStruct *S) {
  return 1 + (codebookFromDialog(S) ? 0 : 1) + (weighted(S) && !weightsFromDialog(S) ? 1 : 0);
}
inline int numOutputPorts(const TesStruct *S) { return 1 + (outputQ(S) ? 1 : 0) + (outputD(S) ? 1 : 0); }
inline int qPort(const TesStruct *S) { return outputQ(S) ? 1 : -1; }
inline int dPort(const TesStruct *S) {
  if (!outputD(S)) return -1;
  return outputQ(S) ? 2 : 1;
}
// The weight input port (-1 without one) and the weight run-time parameter (-1 without one).
inline int getWeightInputPort(const TesStruct *S) {
  if (!weighted(S) || weightsFromDialog(S)) return -1;
  return codebookFromDialog(S) ? 1 : 2;
}
inline int weightRtpIndex(const TesStruct *S) {
  if (!weighted(S) || !weightsFromDialog(S)) return -1;
  return codebookFromDialog(S) ? 1 : 0;
}
inline int getIndexTypeFromPopup(const TesStruct *S) {
  return quantizers::indexTypeFromPopup(paramInt(S, param::kIndexType));
}
// Kernel mode 0..7: highest-index rule + 2 Q(U) + 4 D.
inline int kernelMode(const TesStruct *S) {
  return (highestIndexRule(S) ? 1 : 0) + (outputQ(S) ? 2 : 0) + (outputD(S) ? 4 : 0);
}

// K, rows of the codebook (0 while a codebook port is unsized); N, its columns (-1 then).
int getCodewordLength(TesStruct *S);
int getNumCodewords(TesStruct *S);
// Input 0: vector length and number of vectors (0 while unsized).
int inputVectorLength(TesStruct *S);
int numInputVectors(TesStruct *S);

// Word and fraction lengths of the product output and the accumulator settings.
void productSetting(TesStruct *S, int *wordLength, int *fracLength);
void accumulatorSetting(TesStruct *S, int *wordLength, int *fracLength);

}  // namespace vqenc
