// Code generation of the logic conversion block (method code 135).
#pragma once

#include <tes.h>

namespace logicconvert {

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace logicconvert
