// The uniform encoder's block build: its method table. The host has no rule that gives an output
// the input's dimensions and complexity, so the block build proposes them itself.
#include <codec/codec_messages.h>
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "uniformenc_methods.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace codec::uniformenc;
  static const BlockDefinition block{
      "blk_uniformenc",
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = codec::mirrorInputDims,
       .mdlSetOutputPortDimensionInfo = codec::mirrorOutputDims,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetOutputPortDataType = mdlSetOutputPortDataType,
       .mdlInitializeSampleTimes = entry::initializeSampleTimesInherited,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlVEL = mdlVEL,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = [](TesStruct *) {},
       .mdlSetInputPortComplexSignal = codec::mirrorInputComplexity,
       .mdlSetOutputPortComplexSignal = codec::mirrorOutputComplexity}};
  return block;
}
