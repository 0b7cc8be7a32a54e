// The system-object build of the zero crossing block (sob_zerocross): the exported methods run
// the block's methods on the adaptor's record; outputs run the cache, terminate deletes it.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "zerocross_methods.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;
namespace zc = zerocross;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { zc::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { zc::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInheritedOffsetOne(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  zc::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  zc::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { zc::mdlSetInputPortDataType(rec(A), port, id); }
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  zc::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { zc::mdlSetWorkWidths(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { zc::mdlInitializeConditions(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { zc::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int /*tid*/) { glue::outputsRunCache(A); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { zc::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
