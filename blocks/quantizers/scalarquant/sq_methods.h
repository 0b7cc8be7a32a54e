// The scalar quantizer block's own methods (scalarquant_block.cpp lists them).
#pragma once

#include <tes.h>

namespace scalarquant {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetInputPortDataType(TesStruct *S, int port, int type);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlProcessParameters(TesStruct *S);
void mdlVEL(TesStruct *S);
void mdlVELCG(TesStruct *S, void *cgHandle);

}  // namespace scalarquant
