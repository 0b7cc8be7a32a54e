// Code generation of the upsample block (method code 135).
#pragma once

#include <tes.h>

namespace upsample {

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace upsample
