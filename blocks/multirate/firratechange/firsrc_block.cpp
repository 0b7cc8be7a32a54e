// The FIR rate conversion block build: its method table.
#include <entry/block_definition.h>
#include <foundation/features.h>

#include "block_methods.h"

namespace {
[[maybe_unused]] const bool kFeaturesLinked = (TsFeature::ifLinkerFailsAddtoYourModuleDependencies_ts_feature(), true);
}  // namespace

const entry::BlockDefinition &entry::thisBlock() {
  using namespace firsrc;
  static const BlockDefinition block{
      "blk_firratechange",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
#ifdef FIRSRC_HAS_CODEGEN
       .mdlVELCG = mdlVELCG,
#endif
      }};
  return block;
}
