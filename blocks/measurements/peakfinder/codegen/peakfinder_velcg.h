// Code generation of the peak finder (the system object's mdlVELCG).
#pragma once

#include <tes.h>

namespace peakfinder {

void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace peakfinder
