// The Levinson-Durbin block's fixed-point settings and run time.
#pragma once

#include <tes.h>

namespace lpc::levinson {

struct WordFrac {
  int wordLength = 0, fracLength = 0;
};

// A, K and P: mode 0 given, 2 the input's; another mode raises outKFixptTypeError (A, K) or
// outPFixptTypeError (P) and gives 0 and 0.
WordFrac aSetting(TesStruct *S);
WordFrac kSetting(TesStruct *S);
WordFrac pSetting(TesStruct *S);
// Product output: 0 given, 2 the input's, else 0 and 0. Accumulator: also 3, the product's.
WordFrac productSetting(TesStruct *S);
WordFrac accumulatorSetting(TesStruct *S);
// Host rounding and overflow codes of the dialog choices.
int roundingCode(TesStruct *S);
int overflowCode(TesStruct *S);

// The fixed-point run time serves the block: a fixed-point input, or (block build) a real
// floating-point input while the host's range logging asks for the fixed-point caches.
bool usesFixptRunTime(TesStruct *S);

// The outputs present take their fixed-point types.
void setOutputFixptTypes(TesStruct *S);
// The data-type id of A's fixed-point type.
int aFixptTypeId(TesStruct *S);
// Declares the run-time parameter "AZero" (1 in A's type); false with the error set.
bool declareAZero(TesStruct *S);
// Creates the fixed-point cache in the user data (nothing when an error is raised).
void startFixpt(TesStruct *S, int n, int channels);

}  // namespace lpc::levinson
