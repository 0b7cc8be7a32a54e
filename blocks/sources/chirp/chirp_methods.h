// The chirp source's methods, shared by the block build and the system-object build.
#pragma once

#include <tes.h>

namespace chirp {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlProcessParameters(TesStruct *S);
void mdlVEL(TesStruct *S);
void mdlTerminate(TesStruct *S);

}  // namespace chirp
