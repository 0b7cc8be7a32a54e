// Code generation of the identity matrix source (method code 135).
#pragma once

#include <tes.h>

namespace identity {

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace identity
