// The zero crossing block build (blk_zerocross).
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "zerocross_methods.h"

namespace zerocross {
namespace {
void initializeSampleTimes(TesStruct *S) {
  tqSetSampleTime(S, 0, -1.0);
  tqSetOffsetTime(S, 0, 1.0);
}
}  // namespace
}  // namespace zerocross

const entry::BlockDefinition &entry::thisBlock() {
  using namespace zerocross;
  static const BlockDefinition block{
      "blk_zerocross",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlInitializeSampleTimes = initializeSampleTimes,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlInitializeConditions = mdlInitializeConditions,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlVELCG = mdlVELCG}};
  return block;
}
