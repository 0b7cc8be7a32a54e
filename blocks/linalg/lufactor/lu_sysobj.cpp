// The system-object build of the LU source (sob_lufactor): the exported methods take the adaptor
// and run the block's methods on its record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/method_glue.h>

#include "lu_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

SYSOBJ_FORWARD(lufactor, mdlInitializeSizes)
SYSOBJ_FORWARD(lufactor, mdlCheckParameters)
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
SYSOBJ_FORWARD(lufactor, mdlSetInputPortDimensionInfo)
SYSOBJ_FORWARD(lufactor, mdlSetOutputPortDimensionInfo)
SYSOBJ_FORWARD(lufactor, mdlSetInputPortDataType)
SYSOBJ_FORWARD(lufactor, mdlSetOutputPortDataType)
SYSOBJ_FORWARD(lufactor, mdlSetDefaultPortDataTypes)
SYSOBJ_FORWARD(lufactor, mdlSetInputPortComplexSignal)
SYSOBJ_FORWARD(lufactor, mdlSetOutputPortComplexSignal)
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  correlation_services::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
SYSOBJ_FORWARD(lufactor, mdlSetWorkWidths)
SYSOBJ_FORWARD(lufactor, mdlStart)
SYSOBJ_FORWARD(lufactor, mdlOutputs)
SYSOBJ_FORWARD(lufactor, mdlTerminate)
SYSOBJ_FORWARD(lufactor, mdlVELCG)

}  // extern "C"
