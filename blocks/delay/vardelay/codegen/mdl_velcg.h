// The block's code-generation method.
#pragma once

#include <tes.h>

namespace vardelay {
void mdlVELCG(TesStruct *S, void *velBlock);
// The system object's: its interpolating output reads the frame from the input.
void mdlVELCGSystemObject(TesStruct *S, void *velBlock);
}  // namespace vardelay
