// The polynomial to LSF/LSP block's methods on the host record.
#pragma once

#include <tes.h>

namespace lpc::polytolsf {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlProcessParameters(TesStruct *S);
void mdlTerminate(TesStruct *S);

// The number of held vectors: one per channel for a P x C matrix of user values, else one.
int countFallbackSlots(TesStruct *S);

}  // namespace lpc::polytolsf
