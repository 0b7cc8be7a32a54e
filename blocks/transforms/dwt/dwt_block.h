// The forward discrete wavelet transform's methods on the host record, exported by the
// system-object build (dwt_sysobj.cpp).
#pragma once

#include <tes.h>

namespace dwt {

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
// Code generation (method code 135): the analysis tree and output copier of the run-time record
// as loops.
void mdlVELCG(TesStruct *S, void *cgHandle);

namespace work {
inline constexpr int kPhaseIdx = 0;
inline constexpr int kTapDelayIndex = 1;
inline constexpr int kSums = 2;
inline constexpr int kTapDelayBuff = 3;
inline constexpr int kWorkBuff = 4;
inline constexpr int kInportBuff = 5;
}  // namespace work

// Creates the run-time cache (the record of the analysis tree) in user data.
void createDwtRunInfo(TesStruct *S);

}  // namespace dwt
