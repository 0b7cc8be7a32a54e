// The Levinson-Durbin block build: its method table. Outputs and terminate are the entry
// layer's: run the cache, delete the cache.
#include <correlation_services/frame_data.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "levinson_codegen.h"
#include "levinson_methods.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace lpc::levinson;
  static const BlockDefinition block{
      "blk_levinson",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlSetInputPortComplexSignal = mdlSetPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetPortComplexSignal,
       .mdlSetInputPortFrameData = correlation_services::mdlSetInputPortFrameData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlVELCG = mdlVELCG}};
  return block;
}
