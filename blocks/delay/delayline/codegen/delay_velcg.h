// Code generation of the delay block (method code 135).
#pragma once

#include <tes.h>

namespace delayline {

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace delayline
