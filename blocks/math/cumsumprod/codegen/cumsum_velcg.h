// Code generation of the cumulative sum and product block (method code 135).
#pragma once

#include <tes.h>

namespace cumsumprod {

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace cumsumprod
