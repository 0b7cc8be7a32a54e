// The variable fractional delay block build: its method table.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "block_methods.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace vardelay;
  static const BlockDefinition block{
      "blk_vardelay",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlUpdate = mdlUpdate,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData}};
  return block;
}
