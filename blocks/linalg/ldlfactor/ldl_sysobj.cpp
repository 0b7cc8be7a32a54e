// The system-object build of the LDL' source (sob_ldlfactor): the exported methods take the adaptor
// and run the block's methods on its record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "ldl_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { ldlfactor::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { ldlfactor::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  ldlfactor::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  ldlfactor::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { ldlfactor::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  ldlfactor::mdlSetOutputPortDataType(rec(A), port, id);
}
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { ldlfactor::mdlSetDefaultPortDataTypes(rec(A)); }
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  ldlfactor::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  ldlfactor::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  correlation_services::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { ldlfactor::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { ldlfactor::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { ldlfactor::mdlOutputs(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { ldlfactor::mdlTerminate(rec(A)); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { ldlfactor::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
