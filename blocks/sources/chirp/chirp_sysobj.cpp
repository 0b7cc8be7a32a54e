// The system-object build of the chirp source (sob_chirp): the exported methods run the block's
// methods on the adaptor's record.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "chirp_methods.h"

using sysobj::SysObjAdaptorYFun;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { chirp::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { chirp::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { chirp::mdlInitializeSampleTimes(rec(A)); }
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { chirp::mdlSetWorkWidths(rec(A)); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { chirp::mdlProcessParameters(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { chirp::mdlStart(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { chirp::mdlInitializeConditions(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { chirp::mdlOutputs(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { chirp::mdlTerminate(rec(A)); }
void mdlVEL(SysObjAdaptorYFun *A) { chirp::mdlVEL(rec(A)); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { chirp::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
