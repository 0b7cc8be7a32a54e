// The rate converter's methods on the host record; firsrc_block.cpp lists them in the block
// build's method table, firratechange_sysobj.cpp exports them in the system-object build.
#pragma once

#include <tes.h>

namespace firsrc {

void mdlCheckParameters(TesStruct *S);
void mdlInitializeSizes(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void setInputPortDimensionsMode(TesStruct *S, int port, int mode);

// Host records that carry no meaning for the block: the history field (M * ceil(ceil(N/M) / L))
// (the host service calls go through entry::service::send).
void setPolyphaseHistoryHint(TesStruct *S);

void mdlSetWorkWidths(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);
void mdlVELCG(TesStruct *S, void *velBlock);

}  // namespace firsrc
