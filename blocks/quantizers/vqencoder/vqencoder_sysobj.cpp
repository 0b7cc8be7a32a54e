// The system-object build of the vector quantizer encoder (sob_vqencoder): the exported methods
// run the block's methods on the adaptor's record; outputs run the cache, terminate deletes it.
#include <quantizers/tunable_cache.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "vqenc_methods.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { vqenc::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { vqenc::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  vqenc::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  vqenc::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { vqenc::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { vqenc::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { vqenc::mdlSetOutputPortDataType(rec(A), port, id); }
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { vqenc::mdlSetDefaultPortDataTypes(rec(A)); }
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  vqenc::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { vqenc::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { vqenc::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int /*tid*/) { glue::outputsRunCache(A); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { quantizers::forwardProcessParameters(rec(A)); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { vqenc::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
