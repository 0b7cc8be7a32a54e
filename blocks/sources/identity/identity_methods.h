// The identity matrix source's methods.
#pragma once

#include <tes.h>

namespace identity {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims);
void mdlSetPortDataType(TesStruct *S, int port, int id);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);

}  // namespace identity
