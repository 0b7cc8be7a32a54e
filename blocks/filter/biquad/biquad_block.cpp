// The biquad block build: its method table. No parameter processing: nothing in this build tunes
// the coefficients.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "block_methods.h"
#ifdef BIQUAD_HAS_CODEGEN
#include "codegen/mdl_velcg.h"
#endif

const entry::BlockDefinition &entry::thisBlock() {
  using namespace biquad;
  static const BlockDefinition block{
      "blk_biquad",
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
       .mdlOutputs = mdlOutputs,
       .mdlUpdate = mdlUpdate,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = entry::propagateInputFrameData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
#ifdef BIQUAD_HAS_CODEGEN
       .mdlVELCG = mdlVELCG,
#endif
      }};
  return block;
}
