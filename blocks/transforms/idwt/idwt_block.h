// The inverse discrete wavelet transform block's methods on the host record. idwt_block_build.cpp
// lists them in the block build's method table; idwt_sysobj.cpp exports them in the
// system-object build.
#pragma once

#include <tes.h>

namespace idwt {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetOutputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetInputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetOutputPortComplexSignal(TesStruct *S, int port, int complexity);
void mdlSetWorkWidths(TesStruct *S);
void mdlInitializeConditions(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlVEL(TesStruct *S);
// Code generation (method code 135): the synthesis tree of the run-time record as loops.
void mdlVELCG(TesStruct *S, void *cgHandle);

// Work vectors.
namespace work {
inline constexpr int kLongTapIdx = 0;
inline constexpr int kShortTapIdx = 1;
inline constexpr int kLongTapBuf = 2;
inline constexpr int kShortTapBuf = 3;
inline constexpr int kWorkBuff = 4;
inline constexpr int kInportBuff = 5;
}  // namespace work

// Creates the run-time cache (the record of the synthesis tree) in user data.
void createIdwtRunInfo(TesStruct *S);

}  // namespace idwt
