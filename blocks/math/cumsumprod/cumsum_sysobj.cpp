// The system-object build of the cumulative sum and product block (sob_cumsumprod): the exported
// methods run the block's methods on the adaptor's record. Terminate deletes the cache held in
// the block data and frees the record. It runs the floating- and the fixed-point path.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "block_methods.h"
#include "cumsum_cache.h"
#ifdef CUMSUMPROD_HAS_CODEGEN
#include "codegen/cumsum_velcg.h"
#endif

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;
namespace csp = cumsumprod;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { csp::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { csp::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { csp::mdlInitializeSampleTimes(rec(A)); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  csp::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  csp::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { csp::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { csp::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { csp::mdlSetOutputPortDataType(rec(A), port, id); }
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { csp::mdlSetDefaultPortDataTypes(rec(A)); }
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) { csp::mdlSetInputPortComplexSignal(rec(A), port, c); }
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) { csp::mdlSetOutputPortComplexSignal(rec(A), port, c); }
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  csp::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetInputPortSampleTime(SysObjAdaptorYFun *A, int port, double period, double offset) {
  csp::mdlSetInputPortSampleTime(rec(A), port, period, offset);
}
void mdlSetOutputPortSampleTime(SysObjAdaptorYFun *A, int port, double period, double offset) {
  csp::mdlSetOutputPortSampleTime(rec(A), port, period, offset);
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { csp::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { csp::mdlStart(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { csp::mdlInitializeConditions(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { csp::mdlOutputs(rec(A), tid); }
void mdlTerminate(SysObjAdaptorYFun *A) {
  glue::terminateDeleteRecordAndCache<csp::CumSumProdBlockData, csp::ResettableDSPYFcnCache>(
      A, &csp::CumSumProdBlockData::cache);
}
#ifdef CUMSUMPROD_HAS_CODEGEN
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { csp::mdlVELCG(rec(A), cgHandle); }
#endif

}  // extern "C"
