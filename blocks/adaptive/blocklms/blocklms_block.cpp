// The block LMS filter block build: its method table.
#include <entry/block_definition.h>

#include "blms_params.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace blms;
  static const BlockDefinition block{
      "blk_blocklms",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlProcessParameters = mdlProcessParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlVELCG = mdlVELCG,
      }};
  return block;
}
