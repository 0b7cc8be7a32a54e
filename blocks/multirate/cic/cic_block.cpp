// The CIC filter block build: its method table.
#include <entry/block_definition.h>

#include "cic_block_methods.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace cicblock;
  static const BlockDefinition block{
      "blk_cicfilter",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
       .mdlSetInputPortSampleTime = mdlSetInputPortSampleTime,
       .mdlSetOutputPortSampleTime = mdlSetOutputPortSampleTime,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
       .mdlVELCG = mdlVELCG,
      }};
  return block;
}
