// The sine wave block build: its method table. The run-time record in user data holds the output
// routine that mdlOutputs calls; terminate frees the record.
#include <entry/block_definition.h>

#include "block_methods.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace sinewave;
  static const BlockDefinition block{
      "blk_sinewave",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlProcessParameters = mdlProcessParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlVELCG = mdlVELCG}};
  return block;
}
