// Shape checks of the delay parameter (once the input is compiled) and of the initial conditions
// (once the run-time parameters exist).
#pragma once

#include <tes.h>

namespace delayline {

void checkDelayDimensions(TesStruct *S);
void checkInitialConditions(TesStruct *S, bool allEqual);

}  // namespace delayline
