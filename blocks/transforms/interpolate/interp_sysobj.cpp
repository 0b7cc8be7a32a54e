// The system-object build of the interpolation block (sob_interpolate): the exported methods
// run the block's methods on the adaptor's record.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "interp_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { interp::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { interp::mdlCheckParameters(rec(A)); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { interp::mdlProcessParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  interp::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  interp::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { interp::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  interp::mdlSetInputPortDataType(rec(A), port, id);
}
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  interp::mdlSetOutputPortDataType(rec(A), port, id);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  return glue::setInputPortFrameDataFormA(A, port, frame);
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { interp::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { interp::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int) { glue::outputsRunCache(A); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { interp::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
