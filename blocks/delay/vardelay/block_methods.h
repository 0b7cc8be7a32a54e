// The variable fractional delay block's methods on the host record, one file per concern.
// vardelay_block.cpp lists them in the block build's method table; vardelay_sysobj.cpp exports
// them in the system-object build.
#pragma once

#include <tes.h>

namespace vardelay {

void mdlCheckParameters(TesStruct *S);

void mdlInitializeSizes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void setInputPortDimensionsMode(TesStruct *S, int port, int mode);

void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);

void mdlSetWorkWidths(TesStruct *S);
// The block build's linearization (the system-object build has none).
void declareJacobianSize(TesStruct *S);
void mdlJacobianIrJc(TesStruct *S);
void mdlJacobian(TesStruct *S);

void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlUpdate(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);

}  // namespace vardelay
