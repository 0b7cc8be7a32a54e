// The system-object build of the autocorrelation block (sob_autocorr): the exported methods run
// the block's methods on the adaptor's record.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "acf_methods.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;
namespace acf = autocorr;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { acf::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { acf::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  acf::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  acf::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { acf::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { acf::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { acf::mdlSetOutputPortDataType(rec(A), port, id); }
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { acf::mdlSetDefaultPortDataTypes(rec(A)); }
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  acf::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  acf::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { acf::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { acf::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { acf::mdlOutputs(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) { acf::mdlTerminate(rec(A)); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { acf::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
