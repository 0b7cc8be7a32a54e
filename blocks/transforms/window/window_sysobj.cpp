// The window block's system-object build (sob_window): the exported methods run the block's
// methods on the adaptor's record.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "window_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
void dimsMode(SysObjAdaptorYFun *A, int port, int mode) { window::setInputPortDimensionsMode(rec(A), port, mode); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) {
  window::mdlInitializeSizes(rec(A));
  // The record form of the callback cannot reach the adaptor's; register the adaptor form.
  if (window::operationMode(rec(A)) != window::kGenerate) sysobj::tqRegMdlSetInputPortDimensionsModeFcn(A, dimsMode);
}
void mdlCheckParameters(SysObjAdaptorYFun *A) { window::mdlCheckParameters(rec(A)); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { window::mdlProcessParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { window::mdlInitializeSampleTimes(rec(A)); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  window::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  window::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { window::mdlSetDefaultPortDimensionInfo(rec(A)); }
// Dimensions arrive whole through the dimension methods; the count alone changes nothing (sizing
// the window output 1 x 1 here would refuse its rows later).
void mdlSetInputPortNumberOfDimensions(SysObjAdaptorYFun *, int, int) {}
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  window::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  window::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  window::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { window::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  window::mdlSetOutputPortDataType(rec(A), port, id);
}
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { window::mdlSetDefaultPortDataTypes(rec(A)); }
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { window::mdlSetWorkWidths(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { window::mdlInitializeConditions(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { window::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int) { window::mdlOutputs(rec(A)); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { window::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
