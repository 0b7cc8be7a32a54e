// The scalar quantizer decoder block's methods on the host record. sqdec_block.cpp lists them in
// the block build's method table; sqdec_sysobj.cpp exports them in the system-object build.
#pragma once

#include <tes.h>

namespace codec::sqdecoder {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int type);
void mdlSetOutputPortDataType(TesStruct *S, int port, int type);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlProcessParameters(TesStruct *S);
void mdlTerminate(TesStruct *S);
void mdlVELCG(TesStruct *S, void *codeGenHandle);

}  // namespace codec::sqdecoder
