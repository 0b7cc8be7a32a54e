// The oscillator block's methods on the host record: nco_block.cpp lists them in the block
// build's method table, nco_sysobj.cpp exports them in the system-object build.
#pragma once

#include <tes.h>

namespace nco {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlVELCG(TesStruct *S, void *cgHandle);

// The accumulator's data type: signed W bits, fraction 0 (double or single under the floating
// override).
int accumulatorDataType(TesStruct *S);

}  // namespace nco
