// The system-object build of the counter (sob_counter): the exported methods run the block's
// methods on the adaptor's record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "counter_methods.h"
#ifdef COUNTER_HAS_CODEGEN
#include "codegen/counter_velcg.h"
#endif

using sysobj::SysObjAdaptorYFun;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { counter::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { counter::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { counter::mdlInitializeSampleTimes(rec(A)); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  counter::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  counter::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { counter::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { counter::mdlSetDefaultPortDataTypes(rec(A)); }
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  correlation_services::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { counter::mdlSetWorkWidths(rec(A)); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { counter::mdlProcessParameters(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { counter::mdlStart(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { counter::mdlInitializeConditions(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { counter::mdlOutputs(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { counter::mdlTerminate(rec(A)); }
#ifdef COUNTER_HAS_CODEGEN
void mdlVELCG(SysObjAdaptorYFun *A, void *block) { counter::mdlVELCG(rec(A), block); }
#endif

}  // extern "C"
