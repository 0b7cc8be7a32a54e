// The variable fractional delay block build: its method table.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "block_methods.h"
#ifdef VARDELAY_HAS_CODEGEN
#include "codegen/mdl_velcg.h"
#endif

const entry::BlockDefinition &entry::thisBlock() {
  using namespace vardelay;
  static const BlockDefinition block{
      "blk_vardelay",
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
       .mdlJacobian = mdlJacobian,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
#ifdef VARDELAY_HAS_CODEGEN
       .mdlVELCG = mdlVELCG,
#endif
       .mdlJacobianIrJc = mdlJacobianIrJc,
      }};
  return block;
}
