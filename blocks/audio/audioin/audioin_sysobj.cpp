// The system-object build of From Audio Device (sob_audioin): the exported methods take the
// adaptor and run the block's methods on its record.
#include <sysobj_entry/exports.h>

#include "audioin_methods.h"
#include "velcg_audio_devices.h"

using sysobj::SysObjAdaptorYFun;

namespace {

TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }

}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { audio::in::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { audio::in::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { audio::in::mdlInitializeSampleTimes(rec(A)); }
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { audio::in::mdlSetWorkWidths(rec(A)); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { audio::in::mdlProcessParameters(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { audio::in::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { audio::in::mdlOutputs(rec(A), tid); }
void mdlUpdate(SysObjAdaptorYFun *A, int tid) { audio::in::mdlUpdate(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { audio::in::mdlTerminate(rec(A)); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { audio::codegen::fromAudioDeviceVELCG(rec(A), cgHandle); }

}  // extern "C"
