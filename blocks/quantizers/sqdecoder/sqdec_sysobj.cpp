// The system-object build of the scalar quantizer decoder (sob_sqdecoder): the exported methods
// run the block's methods on the adaptor's record; terminate frees the run-time record.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "sqdec_methods.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;
namespace dec = codec::sqdecoder;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { dec::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { dec::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  dec::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  dec::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { dec::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { dec::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { dec::mdlSetOutputPortDataType(rec(A), port, id); }
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { dec::mdlSetDefaultPortDataTypes(rec(A)); }
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  return glue::setInputPortFrameDataFormA(A, port, frame);
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { dec::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { dec::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { dec::mdlOutputs(rec(A), tid); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { dec::mdlProcessParameters(rec(A)); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateFreeState(A); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { dec::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
