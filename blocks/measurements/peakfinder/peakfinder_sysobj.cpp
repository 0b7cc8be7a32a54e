// The peak finder, built only as a system object (sob_peakfinder): the exported methods run the
// block's methods on the adaptor's record; the run time lives in the cache that start creates.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "peakfinder_cache.h"
#include "peakfinder_methods.h"
#ifdef PEAKFINDER_HAS_CODEGEN
#include "codegen/peakfinder_velcg.h"
#endif

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;
namespace pf = peakfinder;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { pf::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { pf::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInheritedOffsetOne(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  pf::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  pf::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { pf::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { pf::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { pf::mdlSetOutputPortDataType(rec(A), port, id); }
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { pf::mdlSetDefaultPortDataTypes(rec(A)); }
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  return sysobj::tqSetInputPortFrameData(A, port, frame);
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { pf::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { pf::createPeaksCache(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int) {
  if (glue::cacheOf(A)) glue::outputsRunCache(A);
}
// Deletes the cache and clears the slot, so that nothing freed is left in the user data.
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
#ifdef PEAKFINDER_HAS_CODEGEN
void mdlVELCG(SysObjAdaptorYFun *A, void *block) { pf::mdlVELCG(rec(A), block); }
#endif

}  // extern "C"
