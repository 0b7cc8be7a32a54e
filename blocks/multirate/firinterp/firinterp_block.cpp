// The FIR interpolation block build: its method table. Loading references the feature objects
// through their link anchor; the flags themselves are read at every use.
#include <entry/block_definition.h>
#include <foundation/features.h>

#include "block_methods.h"
#ifdef FIRINTERP_HAS_CODEGEN
#include "codegen/mdl_velcg.h"
#endif

namespace {
[[maybe_unused]] const bool kFeaturesLinked = (TsFeature::ifLinkerFailsAddtoYourModuleDependencies_ts_feature(), true);
}  // namespace

const entry::BlockDefinition &entry::thisBlock() {
  using namespace firinterp;
  static const BlockDefinition block{
      "blk_firinterp",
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
       .mdlProcessParameters = mdlProcessParameters,
       .mdlOutputs = mdlOutputs,
       .mdlUpdate = mdlUpdate,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortComplexSignal = mdlSetInputPortComplexSignal,
       .mdlSetOutputPortComplexSignal = mdlSetOutputPortComplexSignal,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
#ifdef FIRINTERP_HAS_CODEGEN
       .mdlVELCG = mdlVELCG,
#endif
      }};
  return block;
}
