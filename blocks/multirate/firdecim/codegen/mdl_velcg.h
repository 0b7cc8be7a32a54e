// The FIR decimation block's code-generation method.
#pragma once

#include <tes.h>

namespace firdecim {
void mdlVELCG(TesStruct *S, void *velBlock);
}  // namespace firdecim
