// The interpolation block build (blk_interpolate): its method table.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "interp_block.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace interp;
  static const BlockDefinition block{
      "blk_interpolate",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlProcessParameters = mdlProcessParameters,
       .mdlOutputs = entry::outputsRunCache,
       .mdlTerminate = entry::terminateDeleteCache,
       .mdlSetInputPortFrameData = entry::propagateInputFrameData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlVELCG = mdlVELCG,
      }};
  return block;
}
