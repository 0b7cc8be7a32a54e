// The system-object build of the scalar quantizer encoder (sob_sqencoder): the exported methods
// run the block's methods on the adaptor's record; outputs run the cache, terminate deletes it.
#include <quantizers/tunable_cache.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "sqenc_methods.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { sqenc::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { sqenc::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  sqenc::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  sqenc::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { sqenc::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { sqenc::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { sqenc::mdlSetOutputPortDataType(rec(A), port, id); }
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { sqenc::mdlSetDefaultPortDataTypes(rec(A)); }
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  sqenc::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { sqenc::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { sqenc::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int /*tid*/) { glue::outputsRunCache(A); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { quantizers::forwardProcessParameters(rec(A)); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { sqenc::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
