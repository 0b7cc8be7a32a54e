// The system-object build of the substitution source (sob_fwdbacksubst): the exported methods take the adaptor
// and run the block's methods on its record.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/method_glue.h>

#include "fbsubst_block.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

namespace {
TesStruct *rec(const SysObjAdaptorYFun *A) { return sysobj::recordOf(A); }
}  // namespace

extern "C" {

SYSOBJ_FORWARD(fwdbacksubst, mdlInitializeSizes)
SYSOBJ_FORWARD(fwdbacksubst, mdlCheckParameters)
void mdlInitializeSampleTimes(SysObjAdaptorYFun *A) { glue::initializeSampleTimesInherited(A); }
SYSOBJ_FORWARD(fwdbacksubst, mdlSetInputPortDimensionInfo)
SYSOBJ_FORWARD(fwdbacksubst, mdlSetOutputPortDimensionInfo)
SYSOBJ_FORWARD(fwdbacksubst, mdlSetInputPortDataType)
SYSOBJ_FORWARD(fwdbacksubst, mdlSetOutputPortDataType)
SYSOBJ_FORWARD(fwdbacksubst, mdlSetDefaultPortDataTypes)
SYSOBJ_FORWARD(fwdbacksubst, mdlSetInputPortComplexSignal)
SYSOBJ_FORWARD(fwdbacksubst, mdlSetOutputPortComplexSignal)
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  correlation_services::mdlSetInputPortFrameData(rec(A), port, frame);
  return true;
}
SYSOBJ_FORWARD(fwdbacksubst, mdlSetWorkWidths)
SYSOBJ_FORWARD(fwdbacksubst, mdlStart)
SYSOBJ_FORWARD(fwdbacksubst, mdlOutputs)
SYSOBJ_FORWARD(fwdbacksubst, mdlTerminate)
SYSOBJ_FORWARD(fwdbacksubst, mdlVELCG)

}  // extern "C"
