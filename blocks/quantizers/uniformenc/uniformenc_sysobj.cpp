// The system-object build of the uniform encoder (sob_uniformenc): the exported methods run the
// block's methods on the adaptor's record. The runtime gives the output the input's dimensions
// and complexity.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "uniformenc_methods.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;
namespace enc = codec::uniformenc;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { enc::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { enc::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { enc::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { enc::mdlSetOutputPortDataType(rec(A), port, id); }
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { enc::mdlSetWorkWidths(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { enc::mdlOutputs(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateNothing(A); }
void mdlVEL(SysObjAdaptorYFun *A) { enc::mdlVEL(rec(A)); }

}  // extern "C"
