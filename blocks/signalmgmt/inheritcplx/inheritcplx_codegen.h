// Code generation of the inherit complexity block (method code 135).
#pragma once

#include <tes.h>

namespace inheritcplx {

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace inheritcplx
