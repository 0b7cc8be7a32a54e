// The system-object build of the oscillator block (sob_oscillator): the exported methods run the
// block's methods on the adaptor's record; outputs run the cache, terminate deletes it.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "nco_block_methods.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { nco::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { nco::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { nco::mdlInitializeSampleTimes(rec(A)); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  nco::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  nco::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { nco::mdlSetInputPortDataType(rec(A), port, id); }
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  nco::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { nco::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { nco::mdlStart(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { nco::mdlInitializeConditions(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int /*tid*/) { glue::outputsRunCache(A); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { nco::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
