// The From Audio Device block's methods on the host record, listed by audioin_block.cpp and
// exported by audioin_sysobj.cpp.
#pragma once

#include <tes.h>

namespace audio::in {

void mdlInitializeSizes(TesStruct *S);
void mdlCheckParameters(TesStruct *S);
void mdlInitializeSampleTimes(TesStruct *S);
void mdlSetWorkWidths(TesStruct *S);
void mdlStart(TesStruct *S);
void mdlOutputs(TesStruct *S, int tid);
void mdlTerminate(TesStruct *S);
// Registered and empty: a tuned rate, buffer size or queue duration reaches neither the library
// nor the outputs while the model runs.
inline void mdlProcessParameters(TesStruct *) {}
inline void mdlUpdate(TesStruct *, int) {}

}  // namespace audio::in
