// The FIR interpolation block's methods on the host record, one file per concern; firinterp_block.cpp
// lists them in the build's method table.
#pragma once

#include <tes.h>

namespace firinterp {

void mdlCheckParameters(TesStruct *S);

void mdlInitializeSizes(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetInputPortSampleTime(TesStruct *S, int port, double period, double offset);
void mdlSetOutputPortSampleTime(TesStruct *S, int port, double period, double offset);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);
int setPortDimensionsModes(TesStruct *S, int port, int mode);

void mdlSetWorkWidths(TesStruct *S);
void mdlProcessParameters(TesStruct *S);

void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlUpdate(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);

}  // namespace firinterp
