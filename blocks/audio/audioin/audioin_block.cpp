// The From Audio Device block build (blk_audioin): the method table.
#include <entry/block_definition.h>

#include "audioin_methods.h"
#include "velcg_audio_devices.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace audio::in;
  static const BlockDefinition block{"blk_audioin",
                                     {.mdlInitializeSizes = mdlInitializeSizes,
                                      .mdlInitializeSampleTimes = mdlInitializeSampleTimes,
                                      .mdlSetWorkWidths = mdlSetWorkWidths,
                                      .mdlStart = mdlStart,
                                      .mdlCheckParameters = mdlCheckParameters,
                                      .mdlProcessParameters = mdlProcessParameters,
                                      .mdlOutputs = mdlOutputs,
                                      .mdlUpdate = mdlUpdate,
                                      .mdlTerminate = mdlTerminate,
                                      .mdlVELCG = audio::codegen::fromAudioDeviceVELCG}};
  return block;
}
