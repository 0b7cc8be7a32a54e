// The To Audio Device block builds (aud_audioout, and blk_audioout with AUDIOOUT_QUEUE_DURATION):
// the method table.
#include <entry/block_definition.h>

#include "audioout_methods.h"
#include "velcg_audio_devices.h"

const entry::BlockDefinition &entry::thisBlock() {
  using namespace audio::out;
  static const BlockDefinition block{
#ifdef AUDIOOUT_QUEUE_DURATION
      "blk_audioout",
#else
      "aud_audioout",
#endif
      {.mdlInitializeSizes = mdlInitializeSizes,
       .mdlSetInputPortDimensionInfo = mdlSetInputPortDimensionInfo,
       .mdlSetOutputPortDimensionInfo = mdlSetOutputPortDimensionInfo,
       .mdlSetInputPortDataType = mdlSetInputPortDataType,
       .mdlSetWorkWidths = mdlSetWorkWidths,
       .mdlStart = mdlStart,
       .mdlCheckParameters = mdlCheckParameters,
       .mdlProcessParameters = mdlProcessParameters,
       .mdlOutputs = mdlOutputs,
       .mdlUpdate = mdlUpdate,
       .mdlTerminate = mdlTerminate,
       .mdlVELCG = audio::codegen::toAudioDeviceVELCG}};
  return block;
}
