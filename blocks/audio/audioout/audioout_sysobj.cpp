// The system-object build of To Audio Device (sob_audioout, the queue-duration dialog): the
// exported methods take the adaptor and run the block's methods on its record.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>
#include <signalmgmt/dims_mode.h>

#include "audioout_methods.h"
#include "velcg_audio_devices.h"

using sysobj::SysObjAdaptorYFun;

namespace {

TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }

void dimsMode(SysObjAdaptorYFun *A, int port, int mode) { signalmgmt::acceptInputPortDimensionsMode(rec(A), port, mode); }

}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) {
  audio::out::mdlInitializeSizes(rec(A));
  // The record form of the callback cannot reach the adaptor's; register the adaptor form.
  sysobj::tqRegMdlSetInputPortDimensionsModeFcn(A, dimsMode);
}
void mdlCheckParameters(SysObjAdaptorYFun *A) { audio::out::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { sysobj_entry::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  audio::out::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  audio::out::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { audio::out::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { audio::out::mdlSetWorkWidths(rec(A)); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { audio::out::mdlProcessParameters(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { audio::out::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { audio::out::mdlOutputs(rec(A), tid); }
void mdlUpdate(SysObjAdaptorYFun *A, int tid) { audio::out::mdlUpdate(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { audio::out::mdlTerminate(rec(A)); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { audio::codegen::toAudioDeviceVELCG(rec(A), cgHandle); }

}  // extern "C"
