// The To Audio Device block's methods on the host record. audioout_block.cpp lists them in the
// block builds' method table; audioout_sysobj.cpp exports them in the system-object build.
#pragma once

#include <tes.h>

namespace audio::out {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlSetInputPortDataType(TesStruct *S, int port, int dataTypeId);
void mdlSetInputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetOutputPortDimensionInfo(TesStruct *S, int port, const DimsInfo *info);
void mdlSetWorkWidths(TesStruct *S);

void mdlStart(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);
// Registered and empty: a tuned value reaches the library only at the next start.
inline void mdlProcessParameters(TesStruct *) {}
inline void mdlUpdate(TesStruct *, int) {}

}  // namespace audio::out
