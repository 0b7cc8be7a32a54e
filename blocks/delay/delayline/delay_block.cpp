// The delay block build: its method table.
#include <entry/block_definition.h>

#include "block_methods.h"
#include "control_port.h"
#ifdef DELAYLINE_HAS_CODEGEN
#include "codegen/delay_velcg.h"
#endif

const entry::BlockDefinition &entry::thisBlock() {
  using namespace delayline;
  static const BlockDefinition block{
      "blk_delay",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = controlport::setInputAndOutputDims,
       .mdlSetOutputPortDimensionInfo = controlport::setOutputAndInputDims,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = controlport::mdlInitializeSampleTimes,
       .mdlSetInputPortSampleTime = controlport::mdlSetInputPortSampleTime,
       .mdlSetOutputPortSampleTime = controlport::mdlSetOutputPortSampleTime,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlUpdate = mdlUpdate,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
#ifdef DELAYLINE_HAS_CODEGEN
       .mdlVELCG = mdlVELCG,
#endif
      }};
  return block;
}
