// The system-object build of the LU source (sob_lufactor): the exported methods take the adaptor
// and run the block's methods on its record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "lu_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { lufactor::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { lufactor::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  lufactor::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  lufactor::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { lufactor::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  lufactor::mdlSetOutputPortDataType(rec(A), port, id);
}
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { lufactor::mdlSetDefaultPortDataTypes(rec(A)); }
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  lufactor::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  lufactor::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  correlation_services::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { lufactor::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { lufactor::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { lufactor::mdlOutputs(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { lufactor::mdlTerminate(rec(A)); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { lufactor::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
