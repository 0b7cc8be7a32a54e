// The chirp source build: its method table.
#include <entry/block_definition.h>

#include "chirp_methods.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace chirp;
  static const BlockDefinition block{"blk_chirp",
                                     {.mdlInitializeSizes = mdlInitializeSizes,
                                      .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
                                      .mdlSetWorkWidths = mdlSetWorkWidths,
                                      .mdlVEL = mdlVEL,
                                      .mdlInitializeConditions = mdlInitializeConditions,
                                      .mdlStart = mdlStart,
                                      .mdlCheckParameters = mdlCheckParameters,
                                      .mdlProcessParameters = mdlProcessParameters,
                                      .mdlOutputs = mdlOutputs,
                                      .mdlTerminate = mdlTerminate,
                                      .mdlVELCG = mdlVELCG}};
  return block;
}
