// The system-object build of the forward DWT (sob_dwt): the exported methods run the methods on
// the adaptor's record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "dwt_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { dwt::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { dwt::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  dwt::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  dwt::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { dwt::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  dwt::mdlSetOutputPortDataType(rec(A), port, id);
}
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  dwt::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  dwt::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  correlation_services::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { dwt::mdlSetWorkWidths(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { dwt::mdlInitializeConditions(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { dwt::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int) { glue::outputsRunCache(A); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
void mdlVEL(SysObjAdaptorYFun *A) { dwt::mdlVEL(rec(A)); }

}  // extern "C"
