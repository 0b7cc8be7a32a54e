// The polynomial evaluation block's code-generation method.
#pragma once

#include <tes.h>

namespace polyeval {

void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace polyeval
