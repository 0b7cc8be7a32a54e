// The digital filter block build: its method table. Outputs and terminate are the stock bodies
// that run and delete the run-time cache held in user data; the sample time is inherited.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "block_methods.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace digitalfilter;
  static const BlockDefinition block{
      "blk_digitalfilter",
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
       .mdlProcessParameters = mdlProcessParameters,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = entry::propagateInputFrameData,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
#ifdef DIGITALFILTER_HAS_CODEGEN
       .mdlVELCG = mdlVELCG,
#endif
      }};
  return block;
}
