// The ramp source build: its method table.
#include <entry/block_definition.h>

#include "ramp_methods.h"
#ifdef RAMP_HAS_CODEGEN
#include "codegen/ramp_velcg.h"
#endif

const entry::BlockDefinition &entry::thisBlock() {
  using namespace ramp;
  static const BlockDefinition block{
      "blk_ramp",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = [](TesStruct *S) { mdlOutputs(S, 0); },
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = [](TesStruct *) {},
#ifdef RAMP_HAS_CODEGEN
       .mdlVELCG = mdlVELCG,
#endif
      }};
  return block;
}
