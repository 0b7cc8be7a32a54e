// The scalar quantizer block build: its method table. Terminate is the entry layer's (delete
// the cache); outputs validate decoded indices before the cache runs.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "sq_methods.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace scalarquant;
  static const BlockDefinition block{
      "blk_scalarquant",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlVEL = mdlVEL,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlProcessParameters = mdlProcessParameters,
       .mdlOutputs = mdlOutputs,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlVELCG = mdlVELCG}};
  return block;
}
