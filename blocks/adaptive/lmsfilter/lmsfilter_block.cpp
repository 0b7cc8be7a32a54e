// The LMS filter block build: its method table.
#include <entry/block_definition.h>

#include "lms_block.h"
#ifdef LMS_HAS_CODEGEN
#include "codegen/lms_velcg.h"
#endif

const entry::BlockDefinition &entry::thisBlock() {
  using namespace lms;
  static const BlockDefinition block{
      "blk_lmsfilter",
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
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
#ifdef LMS_HAS_CODEGEN
       .mdlVELCG = mdlVELCG,
#endif
      }};
  return block;
}
