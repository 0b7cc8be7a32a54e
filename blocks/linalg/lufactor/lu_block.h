// The LU factorization block's methods on the host record. lu_block_build.cpp lists them in the
// block build's method table; lu_sysobj.cpp exports them in the system-object build.
#pragma once

#include <tes.h>

namespace lufactor {

namespace param {
inline constexpr int kSingularOutput = 0;
inline constexpr int kLowerScaling = 1;
inline constexpr int kOutputMin = 2;
inline constexpr int kOutputMax = 3;
inline constexpr int kProductMode = 4;
inline constexpr int kAccumulatorMode = 7;
inline constexpr int kOutputMode = 10;
inline constexpr int kRounding = 13;
inline constexpr int kOverflow = 14;
inline constexpr int kCount = 15;
}  // namespace param

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetDefaultPortDataTypes(TesStruct *S);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);
void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace lufactor
