// The vector quantizer encoder block build: its method table. Outputs and terminate are the
// entry layer's (run the cache, delete it); parameter processing refreshes the cache.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>
#include <quantizers/tunable_cache.h>

#include "vqenc_methods.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace vqenc;
  static const BlockDefinition block{
      "blk_vqencoder",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlProcessParameters = quantizers::forwardProcessParameters,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
       .mdlVELCG = mdlVELCG}};
  return block;
}
