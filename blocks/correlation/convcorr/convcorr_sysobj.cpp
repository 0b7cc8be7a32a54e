// The system-object build of the convolution and correlation source (sob_convcorr): the exported
// methods take the adaptor and run the block's methods on its record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "convcorr_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) { convcorr::mdlInitializeSizes(rec(A)); }
void mdlCheckParameters(SysObjAdaptorYFun *A) { convcorr::mdlCheckParameters(rec(A)); }
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  convcorr::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  convcorr::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { convcorr::mdlSetDefaultPortDimensionInfo(rec(A)); }
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  convcorr::mdlSetInputPortDataType(rec(A), port, id);
}
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) {
  convcorr::mdlSetOutputPortDataType(rec(A), port, id);
}
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  convcorr::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  convcorr::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  correlation_services::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { convcorr::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { convcorr::mdlStart(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int) { glue::outputsRunCache(A); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { convcorr::mdlVELCG(rec(A), cgHandle); }

}  // extern "C"
