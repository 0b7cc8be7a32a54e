// The system-object build of the Levinson-Durbin block (sob_levinson): the exported methods run
// the block's methods on the adaptor's record; outputs run the cache, terminate deletes it.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/stock_exports.h>

#include "levinson_codegen.h"
#include "levinson_methods.h"

using sysobj::SysObjAdaptorYFun;

extern "C" {

SYSOBJ_FORWARD_EACH(lpc::levinson, mdlInitializeSizes, mdlCheckParameters, mdlSetInputPortDimensionInfo,
                    mdlSetOutputPortDimensionInfo, mdlSetDefaultPortDimensionInfo, mdlSetInputPortDataType,
                    mdlSetOutputPortDataType, mdlSetWorkWidths, mdlStart, mdlVELCG)
SYSOBJ_FORWARD(correlation_services, mdlSetInputPortFrameData)
// One complexity rule serves both sides.
void mdlSetInputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  lpc::levinson::mdlSetPortComplexSignal(sysobj::recordOf(A), port, c);
}
void mdlSetOutputPortComplexSignal(SysObjAdaptorYFun *A, int port, int c) {
  lpc::levinson::mdlSetPortComplexSignal(sysobj::recordOf(A), port, c);
}
SYSOBJ_STOCK(mdlInitializeSampleTimes, initializeSampleTimesInherited)
SYSOBJ_STOCK(mdlOutputs, outputsRunCache)
SYSOBJ_STOCK(mdlTerminate, terminateDeleteCache)

}  // extern "C"
