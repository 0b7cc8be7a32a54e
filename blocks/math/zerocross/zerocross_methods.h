// The zero crossing block's methods, shared by the block build (blk_zerocross) and the
// system-object build (sob_zerocross).
#pragma once

#include <tes.h>

namespace zerocross {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetInputPortDataType(TesStruct *S, int port, int type);
void mdlSetInputPortFrameData(TesStruct *S, int port, int frame);
void mdlSetWorkWidths(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlVELCG(TesStruct *S, void *hostData);

// Frame mode: samples = rows (the width of a 1-D input), channels = columns; element mode: one
// sample per element.
void channelLayout(TesStruct *S, int *samples, int *channels);
bool frameMode(const TesStruct *S);

}  // namespace zerocross
