// Code generation of the ramp source (method code 135).
#pragma once

#include <tes.h>

namespace ramp {

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace ramp
