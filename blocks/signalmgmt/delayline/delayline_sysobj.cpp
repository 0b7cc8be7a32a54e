// The system-object build of the delay line (sob_delayline): the exported methods run the block's
// methods on the adaptor's record.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/method_glue.h>

#include "delayline_block_data.h"
#include "delayline_codegen.h"

using sysobj::SysObjAdaptorYFun;
namespace glue = sysobj_entry;

extern "C" {

SYSOBJ_FORWARD(sigdelayline, mdlInitializeSizes)
SYSOBJ_FORWARD(sigdelayline, mdlCheckParameters)
SYSOBJ_FORWARD(sigdelayline, mdlSetInputPortDimensionInfo)
SYSOBJ_FORWARD(sigdelayline, mdlSetOutputPortDimensionInfo)
SYSOBJ_FORWARD(sigdelayline, mdlSetDefaultPortDimensionInfo)
SYSOBJ_FORWARD(sigdelayline, mdlSetInputPortDataType)
SYSOBJ_FORWARD(sigdelayline, mdlSetOutputPortDataType)
SYSOBJ_FORWARD(sigdelayline, mdlSetInputPortComplexSignal)
SYSOBJ_FORWARD(sigdelayline, mdlSetOutputPortComplexSignal)
bool mdlSetInputPortFrameData(SysObjAdaptorYFun *A, int port, int frame) {
  return glue::setInputPortFrameDataFormA(A, port, frame);
}
SYSOBJ_FORWARD(sigdelayline, mdlInitializeSampleTimes)
SYSOBJ_FORWARD(sigdelayline, mdlSetWorkWidths)
SYSOBJ_FORWARD(sigdelayline, mdlStart)
SYSOBJ_FORWARD(sigdelayline, mdlInitializeConditions)
SYSOBJ_FORWARD(sigdelayline, mdlOutputs)
SYSOBJ_FORWARD(sigdelayline, mdlUpdate)
SYSOBJ_FORWARD(sigdelayline, mdlTerminate)
SYSOBJ_FORWARD(sigdelayline, mdlVELCG)

}  // extern "C"
