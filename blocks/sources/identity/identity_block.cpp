// The identity matrix source build: its method table.
#include <entry/block_definition.h>

#include "identity_methods.h"
#ifdef IDENTITY_HAS_CODEGEN
#include "codegen/identity_velcg.h"
#endif

const entry::BlockDefinition &entry::thisBlock() {
  using namespace identity;
  static const BlockDefinition block{
      "blk_identity",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetPortDataType,
       .mdlSetOutputPortDataType = mdlSetPortDataType,
       .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = [](TesStruct *, int) {},
       .mdlTerminate = [](TesStruct *) {},
#ifdef IDENTITY_HAS_CODEGEN
       .mdlVELCG = mdlVELCG,
#endif
      }};
  return block;
}
