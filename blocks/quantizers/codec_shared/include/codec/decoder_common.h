// What the scalar and the vector quantizer decoders share: the dialog parameters and their
// checks, the sizes method, the data-type rules of the index, codebook and output ports, the
// run-time parameter "Codebook", the codebook geometry and the largest valid index.
#pragma once

#include <tes.h>

#include <cstdint>
#include <string_view>

namespace codec::decoder {

// Dialog parameters by zero-based index.
enum Param : int {
  kSource = 0,          // 1 dialog codebook, 2 codebook from input port 1
  kCodebook = 1,        // codebook values (one codeword per column) or quantization table
  kAction = 2,          // invalid index: 1 clip, 2 clip and warn, 3 error
  kCustomFloat = 3,     // validated only
  kIsSigned = 4,        // fixed-point output signed
  kOutputType = 5,      // -3 index type, -2 fixed point, -1 inherited, 0..8 built-in ids
  kWordLength = 6,
  kFractionLength = 7,
  kNumParams = 8
};
enum Action : int { kClip = 1, kClipWarn = 2, kError = 3 };

bool codebookFromDialog(const TesStruct *S);
int action(const TesStruct *S);

void initializeSizes(TesStruct *S);
void checkParameters(TesStruct *S);
// Port 0 takes the index types, port 1 the codebook types; typesDifferKey is the decoder's id
// for a codebook input whose type differs from the output's.
void setInputPortDataType(TesStruct *S, int port, int type, std::string_view typesDifferKey);
void setOutputPortDataType(TesStruct *S, int port, int type, std::string_view typesDifferKey);
void setDefaultPortDataTypes(TesStruct *S, std::string_view typesDifferKey);

// Sets the run-time parameter count (1 with the dialog codebook, else 0) and registers the
// dialog codebook as run-time parameter 0 "Codebook" in the output type. False after an error.
bool declareCodebookParam(TesStruct *S);
void declareMultipleExecInstances(TesStruct *S);
// After tuning: converts the dialog codebook again and gives its data (null when the host
// refused the new value, with the error set).
void *refreshCodebook(TesStruct *S);
// Run-time parameter 0's data or input 1's buffer.
const void *codebookData(TesStruct *S);

// Codebook geometry, 0 while the codebook input is unsized. The vector decoder reads the
// codebook as L x N (one codeword per column), the scalar decoder as a list of N values.
int codewordLength(TesStruct *S);
int numCodewords(TesStruct *S, bool vector);
// 2^(w - s) - 1 for the index type's word length w and signedness s.
uint32_t largestIndexTypeValue(TesStruct *S, int indexTypeId);
// min(N - 1, largest index type value), compared as unsigned 32-bit numbers. Callers refuse
// N = 0 first.
int32_t largestValidIndex(TesStruct *S, int n);
// Refuses an empty codebook and a data-type size the host cannot give (errors at start); gives
// the output element size, or 0 after an error.
int checkedElementSize(TesStruct *S, int codewords, int codewordLength);

}  // namespace codec::decoder
