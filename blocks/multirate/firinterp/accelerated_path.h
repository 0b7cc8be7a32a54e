// Whether the block hands its frames to the accelerated multirate kernel library: in the code
// it generates for simulation (useAcceleratedSimulation) and in its own run time
// (useAcceleratedKernels). Both need a floating-point input, columns as channels and P != 1.
#pragma once

#include <tes.h>

namespace firinterp {

bool useAcceleratedSimulation(TesStruct *S);
bool useAcceleratedKernels(TesStruct *S);

}  // namespace firinterp
