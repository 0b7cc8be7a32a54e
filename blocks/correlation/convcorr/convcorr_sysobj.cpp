// The system-object build of the convolution and correlation source (sob_convcorr): the exported
// methods take the adaptor and run the block's methods on its record; outputs and terminate run
// and delete the run-time cache.
#include <correlation_services/frame_data.h>
#include <sysobj_entry/exports.h>
#include <sysobj_entry/forward.h>
#include <sysobj_entry/stock_exports.h>

#include "convcorr_block.h"

extern "C" {

SYSOBJ_FORWARD_EACH(convcorr, mdlInitializeSizes, mdlCheckParameters, mdlSetInputPortDimensionInfo,
                    mdlSetOutputPortDimensionInfo, mdlSetDefaultPortDimensionInfo, mdlSetInputPortDataType,
                    mdlSetOutputPortDataType, mdlSetInputPortComplexSignal, mdlSetOutputPortComplexSignal,
                    mdlSetWorkWidths, mdlStart, mdlVELCG)
SYSOBJ_FORWARD(correlation_services, mdlSetInputPortFrameData)
SYSOBJ_STOCK(mdlInitializeSampleTimes, initializeSampleTimesInherited)
SYSOBJ_STOCK(mdlOutputs, outputsRunCache)
SYSOBJ_STOCK(mdlTerminate, terminateDeleteCache)

}  // extern "C"
