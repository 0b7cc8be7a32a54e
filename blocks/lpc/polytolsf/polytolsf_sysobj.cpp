// The system-object build of the polynomial to LSF/LSP block (sob_polytolsf): the exported
// methods run the block's methods on the adaptor's record; terminate frees the run state.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "polytolsf_codegen.h"
#include "polytolsf_methods.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;
namespace blk = lpc::polytolsf;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { blk::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { blk::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  blk::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  blk::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { blk::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { blk::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { blk::mdlSetOutputPortDataType(rec(A), port, id); }
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  blk::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { blk::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { blk::mdlStart(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { blk::mdlInitializeConditions(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { blk::mdlOutputs(rec(A), tid); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { blk::mdlProcessParameters(rec(A)); }
void mdlTerminate(SysObjAdaptorYFun *A) { blk::mdlTerminate(rec(A)); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { blk::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
