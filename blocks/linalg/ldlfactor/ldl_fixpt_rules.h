// The LDL' block's fixed-point length rules, shared by its propagation, its fixed-point run time
// and its code generator.
#pragma once

#include <tes.h>

namespace ldlfactor {

// Intermediate product: the input's when N = 1 or the mode (parameter 3) is not 0, else the
// dialog's.
void getLDLIntermediateProductWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// Product output by mode (parameter 6): 0 the dialog, 2 the input's, 5 the internal rule.
void getLDLProductOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// Accumulator by mode (parameter 9): 0 the dialog, 2 the input's, 3 the product output's, 5 the
// internal rule.
void getLDLAccumulatorWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// Output by mode (parameter 12): 0 the dialog, 2 the input's, 3 the product output's, 4 the
// accumulator's; any other mode raises "fixptOutTypeError" and gives false.
bool getLDLOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);

}  // namespace ldlfactor
