// The system-object build of the rate-conversion source (sob_firratechange): the exported
// methods take the adaptor and run the block's methods on its record.
#include <MEROTesCommon.h>
#include <sysobj_entry/compiled_data_info.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "block_methods.h"
#include "firsrc_params.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {

TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }

void dimsMode(SysObjAdaptorYFun *A, int port, int mode) { firsrc::setInputPortDimensionsMode(rec(A), port, mode); }

}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) {
  firsrc::mdlInitializeSizes(rec(A));
  // The record form of the callback cannot reach the adaptor's; register the adaptor form.
  sysobj::tqRegMdlSetInputPortDimensionsModeFcn(A, dimsMode);
}
void mdlCheckParameters(SysObjAdaptorYFun *A) { firsrc::mdlCheckParameters(rec(A)); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  firsrc::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  firsrc::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { firsrc::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  firsrc::mdlSetOutputPortDataType(rec(A), port, id);
}
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { firsrc::mdlSetDefaultPortDataTypes(rec(A)); }
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  firsrc::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  firsrc::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  return glue::setInputPortFrameDataFormB(A, port, frame);
}
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { firsrc::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { firsrc::mdlStart(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { firsrc::mdlInitializeConditions(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { firsrc::mdlOutputs(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { firsrc::mdlTerminate(rec(A)); }

}  // extern "C"

extern "C" qyArray *mdlGetCompiledDataInfo(SysObjAdaptorYFun *A) {
  // Floating-point objects have no compiled fixed-point settings to report.
  return glue::compiledInfoResult(A, {});
}
