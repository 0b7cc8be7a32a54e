// The system-object build of the LDL' source (sob_ldlfactor): the exported methods take the adaptor
// and run the block's methods on its record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/method_glue.h>

#include "ldl_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

SYSOBJ_FORWARD(ldlfactor, mdlInitializeSizes)
SYSOBJ_FORWARD(ldlfactor, mdlCheckParameters)
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
SYSOBJ_FORWARD(ldlfactor, mdlSetInputPortDimensionInfo)
SYSOBJ_FORWARD(ldlfactor, mdlSetOutputPortDimensionInfo)
SYSOBJ_FORWARD(ldlfactor, mdlSetInputPortDataType)
SYSOBJ_FORWARD(ldlfactor, mdlSetOutputPortDataType)
SYSOBJ_FORWARD(ldlfactor, mdlSetDefaultPortDataTypes)
SYSOBJ_FORWARD(ldlfactor, mdlSetInputPortComplexSignal)
SYSOBJ_FORWARD(ldlfactor, mdlSetOutputPortComplexSignal)
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  correlation_services::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
SYSOBJ_FORWARD(ldlfactor, mdlSetWorkWidths)
SYSOBJ_FORWARD(ldlfactor, mdlStart)
SYSOBJ_FORWARD(ldlfactor, mdlOutputs)
SYSOBJ_FORWARD(ldlfactor, mdlTerminate)
SYSOBJ_FORWARD(ldlfactor, mdlVELCG)

}  // extern "C"
