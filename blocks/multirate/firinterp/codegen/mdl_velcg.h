// The FIR interpolation block's code-generation method.
#pragma once

#include <tes.h>

namespace firinterp {
void mdlVELCG(TesStruct *S, void *velBlock);
}  // namespace firinterp
