// Whether the rate converter hands its channels to the accelerated multirate kernel library:
// in the code it generates for simulation, and in its own run time. Both need a floating-point
// input, Lp != 1 and the feature flag.
#pragma once

#include <tes.h>

namespace firsrc {

bool useHalideKernelsInGeneratedCode(TesStruct *S);
bool useHalideKernelsInSimulation(TesStruct *S);

}  // namespace firsrc
