// The system-object build of the polynomial to LSF/LSP block (sob_polytolsf): the exported
// methods run the block's methods on the adaptor's record; terminate frees the run state.
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/stock_exports.h>

#include "polytolsf_codegen.h"
#include "polytolsf_methods.h"

extern "C" {

SYSOBJ_FORWARD_EACH(lpc::polytolsf, mdlInitializeSizes, mdlCheckParameters, mdlSetInputPortDimensionInfo,
                    mdlSetOutputPortDimensionInfo, mdlSetDefaultPortDimensionInfo, mdlSetInputPortDataType,
                    mdlSetOutputPortDataType, mdlSetInputPortFrameData, mdlSetWorkWidths, mdlStart,
                    mdlInitializeConditions, mdlOutputs, mdlProcessParameters, mdlTerminate, mdlVELCG)
SYSOBJ_STOCK(mdlInitializeSampleTimes, initializeSampleTimesInherited)

}  // extern "C"
