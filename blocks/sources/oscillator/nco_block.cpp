// The oscillator block build: its method table. Outputs and terminate are the entry layer's: run
// the cache, delete the cache.
#include <entry/block_definition.h>

#include "nco_block_methods.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace nco;
  static const BlockDefinition block{
      "blk_oscillator",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlVELCG = mdlVELCG}};
  return block;
}
