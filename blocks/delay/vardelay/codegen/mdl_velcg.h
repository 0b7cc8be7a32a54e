// The block's code-generation method.
#pragma once

#include <tes.h>

namespace vardelay {
void mdlVELCG(TesStruct *S, void *velBlock);
}  // namespace vardelay
