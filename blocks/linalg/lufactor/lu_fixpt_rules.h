// The LU block's fixed-point length rules, shared by its propagation, its fixed-point run time
// and its code generator.
#pragma once

#include <tes.h>

namespace lufactor {

// Product output by mode (parameter 4): 0 the dialog, 2 the input's, 5 the internal rule.
void getLUProductOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// Accumulator by mode (parameter 7): 0 the dialog, 2 the input's, 3 the product output's, 5 the
// internal rule.
void getLUAccumulatorWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// Output by mode (parameter 10): 0 the dialog, 2 the input's once typed; false otherwise.
bool getLUOutputWordFracLength(TesStruct *S, int *wordLength, int *fracLength);
// False only when output `port` is fixed point and differs from a resolved output setting.
bool luOutputTypeMatchesSettings(TesStruct *S, int port);
// The floating-point run time serves the block: a double or single input, except a real one
// while the host logs ranges.
bool useLUFloatingPointPath(TesStruct *S);

}  // namespace lufactor
