// The substitution block's fixed-point length rules, shared by its propagation, its fixed-point
// run time and its code generator. Each takes the instance record.
#pragma once

#include <tes.h>

namespace fwdbacksubst {

// Product output by mode (parameter 5): 0 the dialog, 2 input A's, 5 full precision of output x A.
void getFBSubProductOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// Accumulator by mode (parameter 8): 0 the dialog, 2 input A's, 3 the product output's, 5 the sum
// of M products (2M for a complex A).
void getFBSubAccumulatorWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// Output by mode (parameter 11): 0 the dialog, 2 input A's once it is typed; false otherwise.
bool getFBSubOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// The floating-point run time serves the block: input A is double or single and the host does
// not log ranges.
bool useFBSubFloatingPointPath(TesStruct *S);

}  // namespace fwdbacksubst
