// The system-object build of the substitution source (sob_fwdbacksubst): the exported methods take the adaptor
// and run the block's methods on its record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "fbsubst_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { fwdbacksubst::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { fwdbacksubst::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  fwdbacksubst::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  fwdbacksubst::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { fwdbacksubst::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  fwdbacksubst::mdlSetOutputPortDataType(rec(A), port, id);
}
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { fwdbacksubst::mdlSetDefaultPortDataTypes(rec(A)); }
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  fwdbacksubst::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  fwdbacksubst::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  correlation_services::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { fwdbacksubst::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { fwdbacksubst::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { fwdbacksubst::mdlOutputs(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { fwdbacksubst::mdlTerminate(rec(A)); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { fwdbacksubst::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
