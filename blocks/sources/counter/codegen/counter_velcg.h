// Code generation of the counter (method code 135).
#pragma once

#include <tes.h>

namespace counter {

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace counter
