// The system-object build of the convolution and correlation source (sob_convcorr): the exported
// methods take the adaptor and run the block's methods on its record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/method_glue.h>

#include "convcorr_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

SYSOBJ_FORWARD(convcorr, mdlInitializeSizes)
SYSOBJ_FORWARD(convcorr, mdlCheckParameters)
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
SYSOBJ_FORWARD(convcorr, mdlSetInputPortDimensionInfo)
SYSOBJ_FORWARD(convcorr, mdlSetOutputPortDimensionInfo)
SYSOBJ_FORWARD(convcorr, mdlSetDefaultPortDimensionInfo)
SYSOBJ_FORWARD(convcorr, mdlSetInputPortDataType)
SYSOBJ_FORWARD(convcorr, mdlSetOutputPortDataType)
SYSOBJ_FORWARD(convcorr, mdlSetInputPortComplexSignal)
SYSOBJ_FORWARD(convcorr, mdlSetOutputPortComplexSignal)
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  correlation_services::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
SYSOBJ_FORWARD(convcorr, mdlSetWorkWidths)
SYSOBJ_FORWARD(convcorr, mdlStart)
void mdlOutputs(SysObjAdaptorYFun *A, int) { glue::outputsRunCache(A); }
void mdlTerminate(SysObjAdaptorYFun *A) { glue::terminateDeleteCache(A); }
SYSOBJ_FORWARD(convcorr, mdlVELCG)

}  // extern "C"
