// The ramp source's methods.
#pragma once

#include <tes.h>

namespace ramp {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims);
void mdlSetInputPortDataType(TesStruct *S, int port, int id);
void mdlSetOutputPortDataType(TesStruct *S, int port, int id);
void mdlSetWorkWidths(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);

}  // namespace ramp
