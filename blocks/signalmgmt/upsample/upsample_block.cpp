// The upsample block build: its method table.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "upsample_codegen.h"
#include "upsample_params.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace upsample;
  static const BlockDefinition block{
      "blk_upsample",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
       .mdlSetInputPortSampleTime = mdlSetInputPortSampleTime,
       .mdlSetOutputPortSampleTime = mdlSetOutputPortSampleTime,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = entry::propagateInputComplexSignal,
       .mdlSetOutputPortComplexSignal = entry::propagateOutputComplexSignal,
       .mdlSetInputPortFrameData = entry::propagateInputFrameData,
       .mdlVELCG = mdlVELCG,
       .mdlDisable = mdlDisable}};
  return block;
}
