// The system-object build of the uniform decoder (sob_uniformdec): the exported methods run the
// block's methods on the adaptor's record. The runtime gives the output the input's dimensions
// and complexity.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "uniformdec_methods.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;
namespace dec = codec::uniformdec;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { dec::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { dec::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { dec::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { dec::mdlSetOutputPortDataType(rec(A), port, id); }
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { dec::mdlSetWorkWidths(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { dec::mdlOutputs(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateNothing(A); }
void mdlVEL(SysObjAdaptorYFun *A) { dec::mdlVEL(rec(A)); }

}  // extern "C"
