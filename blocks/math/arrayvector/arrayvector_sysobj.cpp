// The system-object build of the array-vector block (sob_arrayvector): the exported methods run
// the block's methods on the adaptor's record; terminate deletes the cache. The compiled-data
// information reports the types of an addition.
#include <MEROTesCommon.h>
#include <sysobj_entry/compiled_data_info.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "arrayvector_methods.h"
#include "elementary/math_messages.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;
namespace av = arrayvector;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { av::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { av::mdlCheckParameters(rec(A)); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { av::mdlProcessParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  av::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  av::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { av::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortNumberOfDimensions(SysObjAdaptorYFun *, int, int) {}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { av::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { av::mdlSetOutputPortDataType(rec(A), port, id); }
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { av::mdlSetDefaultPortDataTypes(rec(A)); }
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) { av::mdlSetInputPortComplexSignal(rec(A), port, c); }
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) { av::mdlSetOutputPortComplexSignal(rec(A), port, c); }
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { av::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { av::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int /*tid*/) { av::mdlOutputs(rec(A)); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { av::mdlVELCG(rec(A), cgHandle); }

qyArray *mdlGetCompiledDataInfo(SysObjAdaptorYFun *A) {
  TesStruct *S = rec(A);
  if (mathblk::paramInt(S, av::kOperation) != av::kAdd) return glue::compiledInfoNotSupported(A);
  glue::CompiledInfoMap info;
  info["OutputDataType"] = tqGetOutputPortDataType(S, 0);
  info["AccumulatorDataType"] = av::vectorOpAccumulatorDataType(S);
  if (mathblk::paramDouble(S, av::kSource) != 1.0) info["VectorDataType"] = DSPTesCommon::GetRTPDTypeId(S, 0);
  return glue::compiledInfoResult(A, info);
}

}  // extern "C"
