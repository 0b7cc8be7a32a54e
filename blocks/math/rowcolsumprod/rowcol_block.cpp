// The row/column sum and product block build: its method table. Outputs and terminate are the
// entry layer's: run the cache, delete the cache.
#include <entry/block_definition.h>

#include "block_methods.h"
#ifdef ROWCOLSUMPROD_HAS_CODEGEN
#include "codegen/rowcol_velcg.h"
#endif

const entry::BlockDefinition &entry::thisBlock() {
  using namespace rowcolsumprod;
  static const BlockDefinition block{
      "blk_rowcolsumprod",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
#ifdef ROWCOLSUMPROD_HAS_CODEGEN
       .mdlVELCG = mdlVELCG,
#endif
      }};
  return block;
}
