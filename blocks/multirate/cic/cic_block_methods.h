// The CIC filter block's methods, registered by the entry layer.
#pragma once

#include <tes.h>

namespace cicblock {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetInputPortSampleTime(TesStruct *S, int port, double period, double offset);
void mdlSetOutputPortSampleTime(TesStruct *S, int port, double period, double offset);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int c);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int c);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);
void mdlVELCG(TesStruct *S, void *velBlock);

}  // namespace cicblock
