// The vector quantizer encoder's methods on the host record. vqencoder_block.cpp lists them in
// the block build's method table; vqencoder_sysobj.cpp exports them in the system-object build.
#pragma once

#include <tes.h>

namespace vqenc {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int type);
void mdlSetOutputPortDataType(TesStruct *S, int port, int type);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace vqenc
