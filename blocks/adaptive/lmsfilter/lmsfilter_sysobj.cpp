// The system-object build of the LMS filter source (sob_lmsfilter): the exported methods take
// the adaptor and run the block's methods on its record.
#include <MEROTesCommon.h>
#include <sysobj_entry/compiled_data_info.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/method_glue.h>

#include "lms_block.h"
#include "lms_params.h"
#ifdef LMS_HAS_CODEGEN
#include "codegen/lms_velcg.h"
#endif

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {

TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }

void dimsMode(SysObjAdaptorYFun *A, int port, int mode) { lms::lmsSetInputPortDimensionsMode(rec(A), port, mode); }

}  // namespace

extern "C" {

void mdlInitializeSizes(SysObjAdaptorYFun *A) {
  lms::mdlInitializeSizes(rec(A));
  // The record form of the callback cannot reach the adaptor's; register the adaptor form.
  sysobj::tqRegMdlSetInputPortDimensionsModeFcn(A, dimsMode);
}
void mdlCheckParameters(SysObjAdaptorYFun *A) { lms::mdlCheckParameters(rec(A)); }
void mdlSetInputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  lms::mdlSetInputPortDimensionInfo(rec(A), port, info);
}
void mdlSetOutputPortDimensionInfo(SysObjAdaptorYFun *A, int port, const DimsInfo *info) {
  lms::mdlSetOutputPortDimensionInfo(rec(A), port, info);
}
void mdlSetDefaultPortDimensionInfo(SysObjAdaptorYFun *A) { lms::mdlSetDefaultPortDimensionInfo(rec(A)); }
// Dimensions arrive whole through the dimension methods; the count alone changes nothing.
void mdlSetInputPortNumberOfDimensions(SysObjAdaptorYFun *, int, int) {}
void mdlSetInputPortDataType(SysObjAdaptorYFun *A, int port, int id) { lms::mdlSetInputPortDataType(rec(A), port, id); }
void mdlSetOutputPortDataType(SysObjAdaptorYFun *A, int port, int id) { lms::mdlSetOutputPortDataType(rec(A), port, id); }
void mdlSetDefaultPortDataTypes(SysObjAdaptorYFun *A) { lms::mdlSetDefaultPortDataTypes(rec(A)); }
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  lms::mdlSetInputPortComplexSignal(rec(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  lms::mdlSetOutputPortComplexSignal(rec(A), port, c);
}
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  lms::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInheritedOffsetOne(A); }
void mdlSetWorkWidths(SysObjAdaptorYFun *A) { lms::mdlSetWorkWidths(rec(A)); }
void mdlStart(SysObjAdaptorYFun *A) { lms::mdlStart(rec(A)); }
void mdlInitializeConditions(SysObjAdaptorYFun *A) { lms::mdlInitializeConditions(rec(A)); }
void mdlOutputs(SysObjAdaptorYFun *A, int tid) { lms::mdlOutputs(rec(A), tid); }
void mdlProcessParameters(SysObjAdaptorYFun *A) { lms::mdlProcessParameters(rec(A)); }
void mdlTerminate(SysObjAdaptorYFun *A) { lms::mdlTerminate(rec(A)); }

}  // extern "C"

#ifdef LMS_HAS_CODEGEN
extern "C" void mdlVELCG(SysObjAdaptorYFun *A, void *cgHandle) { lms::mdlVELCG(rec(A), cgHandle); }
#endif
