// The peak finder's methods on the system object's record.
#pragma once

#include <tes.h>

namespace peakfinder {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *dims);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int id);
void mdlSetOutputPortDataType(TesStruct *S, int port, int id);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetWorkWidths(TesStruct *S);

}  // namespace peakfinder
