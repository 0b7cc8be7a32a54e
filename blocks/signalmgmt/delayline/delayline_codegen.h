// Code generation of the delay line (method code 135).
#pragma once

#include <tes.h>

namespace sigdelayline {

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace sigdelayline
