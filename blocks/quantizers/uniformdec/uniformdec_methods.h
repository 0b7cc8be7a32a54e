// The uniform decoder block's methods on the host record. uniformdec_block.cpp lists them in the
// block build's method table; uniformdec_sysobj.cpp exports them in the system-object build.
#pragma once

#include <tes.h>

namespace codec::uniformdec {

// Dialog parameters: 0 Peak, 1 Bits, 2 output type (1 double, 2 single), 3 out-of-range codes
// (1 saturate, 2 wrap).
inline constexpr int kNumParams = 4;

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int type);
void mdlSetOutputPortDataType(TesStruct *S, int port, int type);
void mdlSetWorkWidths(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlVEL(TesStruct *S);

}  // namespace codec::uniformdec
