// The interpolation block's methods on the host record. interp_block_build.cpp lists them in
// the block build's method table; interp_sysobj.cpp exports them in the system-object build.
#pragma once

#include <tes.h>

#include <vector>

namespace interp {

namespace param {
inline constexpr int kPointSource = 0;  // 1 dialog, 2 input port 1
inline constexpr int kPoints = 1;
inline constexpr int kMode = 2;         // 1 linear, 2 FIR
inline constexpr int kFilter = 3;
inline constexpr int kRange = 4;        // 1 clip, 2 clip and warn, 3 error
inline constexpr int kCount = 5;
}  // namespace param

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetDefaultPortDimensionInfo(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlProcessParameters(TesStruct *S);
void mdlVELCG(TesStruct *S, void *hostData);

bool pointsFromDialog(const TesStruct *S);
// The points' dimensions (empty while port points are unsized); points per channel is the
// first, point channels the product of the others.
std::vector<int> pointDims(TesStruct *S);
// Samples and channels of input port 0 (first dimension; product of the others).
void inputSampsAndChans(TesStruct *S, int *samps, int *chans);

}  // namespace interp
