// The counter block's methods, shared by the block build and the system-object build.
#pragma once

#include <tes.h>

namespace counter {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims);
void mdlSetInputPortDataType(TesStruct *S, int port, int type);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlProcessParameters(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);

}  // namespace counter
