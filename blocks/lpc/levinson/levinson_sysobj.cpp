// The system-object build of the Levinson-Durbin block (sob_levinson): the exported methods run
// the block's methods on the adaptor's record; outputs run the cache, terminate deletes it.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "levinson_codegen.h"
#include "levinson_methods.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;
namespace lev = lpc::levinson;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { lev::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { lev::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  lev::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  lev::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { lev::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { lev::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { lev::mdlSetOutputPortDataType(rec(A), port, id); }
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) { lev::mdlSetPortComplexSignal(rec(A), port, c); }
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) { lev::mdlSetPortComplexSignal(rec(A), port, c); }
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  lev::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { lev::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { lev::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int /*tid*/) { glue::outputsRunCache(A); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { lev::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
