// The system-object build of the delay line (sob_delayline): the exported methods run the block's
// methods on the adaptor's record.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "delayline_block_data.h"
#include "delayline_codegen.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { sigdelayline::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { sigdelayline::mdlCheckParameters(rec(A)); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  sigdelayline::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  sigdelayline::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { sigdelayline::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  sigdelayline::mdlSetInputPortDataType(rec(A), port, id);
}
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  sigdelayline::mdlSetOutputPortDataType(rec(A), port, id);
}
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  sigdelayline::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  sigdelayline::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  return glue::setInputPortFrameDataFormA(A, port, frame);
}
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { sigdelayline::mdlInitializeSampleTimes(rec(A)); }
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { sigdelayline::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { sigdelayline::mdlStart(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { sigdelayline::mdlInitializeConditions(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { sigdelayline::mdlOutputs(rec(A), tid); }
void mdlUpdate(SysObjAdaptorYFun *A, int tid) { sigdelayline::mdlUpdate(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { sigdelayline::mdlTerminate(rec(A)); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { sigdelayline::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
