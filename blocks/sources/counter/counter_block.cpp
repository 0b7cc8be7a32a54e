// The counter block build: its method table.
#include <correlation_services/frame_data.h>
#include <entry/block_definition.h>

#include "counter_methods.h"
#ifdef COUNTER_HAS_CODEGEN
#include "codegen/counter_velcg.h"
#endif

const entry::BlockDefinition &entry::thisBlock() {
  using namespace counter;
  static const BlockDefinition block{
      "blk_counter",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlProcessParameters = mdlProcessParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortFrameData = correlation_services::mdlSetInputPortFrameData,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
#ifdef COUNTER_HAS_CODEGEN
       .mdlVELCG = mdlVELCG,
#endif
      }};
  return block;
}
