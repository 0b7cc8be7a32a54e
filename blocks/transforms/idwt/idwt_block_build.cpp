// The inverse DWT block build (blk_idwt): its method table.
#include <correlation_services/frame_data.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "idwt_block.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace idwt;
  static const BlockDefinition block{
      "blk_idwt",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlVEL = mdlVEL,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = entry::outputsRunCache,
       .mdlTerminate = entry::terminateDeleteCache,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = correlation_services::mdlSetInputPortFrameData,
       .mdlVELCG = mdlVELCG,
      }};
  return block;
}
