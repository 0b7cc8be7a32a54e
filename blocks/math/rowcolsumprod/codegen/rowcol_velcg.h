// Code generation of the row/column sum and product block (method code 135).
#pragma once

#include <tes.h>

namespace rowcolsumprod {

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace rowcolsumprod
