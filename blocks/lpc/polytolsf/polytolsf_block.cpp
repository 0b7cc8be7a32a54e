// The polynomial to LSF/LSP block build: its method table.
#include <entry/block_definition.h>
#include <entry/stock_methods.h>

#include "polytolsf_codegen.h"
#include "polytolsf_methods.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace lpc::polytolsf;
  static const BlockDefinition block{
      "blk_polytolsf",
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
       .mdlProcessParameters = mdlProcessParameters,
       .mdlOutputs = mdlOutputs,
       .mdlTerminate = mdlTerminate,
       .mdlSetInputPortFrameData = mdlSetInputPortFrameData,
       .mdlSetDefaultPortDimensionInfo = mdlSetDefaultPortDimensionInfo,
       .mdlSetDefaultPortDataTypes = mdlSetDefaultPortDataTypes,
       .mdlVELCG = mdlVELCG}};
  return block;
}
