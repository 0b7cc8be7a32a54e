// The LU factorization block build: its method table.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include <correlation_services/frame_data.h>

#include "lu_block.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace lufactor;
  static const BlockDefinition block{
      "blk_lufactor",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = correlation_services::mdlSetInputPortFrameData,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
       .mdlVELCG = mdlVELCG,
      }};
  return block;
}
