// The cumulative sum and product block's methods on the host record; both builds install them.
#pragma once

#include <tes.h>

namespace cumsumprod {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortSampleTime(TesStruct *S, int port, double period, double offset);
void mdlSetOutputPortSampleTime(TesStruct *S, int port, double period, double offset);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetWorkWidths(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);

}  // namespace cumsumprod
