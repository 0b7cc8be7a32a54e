// The system-object build of the inverse DWT (sob_idwt): the exported methods run the block's
// methods on the adaptor's record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "idwt_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { idwt::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { idwt::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  idwt::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  idwt::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { idwt::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  idwt::mdlSetOutputPortDataType(rec(A), port, id);
}
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  idwt::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  idwt::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  correlation_services::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { idwt::mdlSetWorkWidths(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { idwt::mdlInitializeConditions(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { idwt::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int) { glue::outputsRunCache(A); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
void mdlVEL(SysObjAdaptorYFun *A) { idwt::mdlVEL(rec(A)); }

}  // extern "C"
