// The generators of the audio blocks: generated code opens the device at start, writes (To Audio
// Device) or reads (From Audio Device) one frame per step and closes the device at the end,
// through the same host-library run time as the simulation. Every setting is a constant taken
// from the settings record when the code is generated.
#pragma once

#include "audioin_settings.h"
#include "audioout_settings.h"
#include "velcg_multimedia.h"

#include <cstdint>
#include <vector>

namespace audio::codegen {

// What both device generators share: the host-library function that moves one frame
// (frameFcn: LibUpdate_Audio writes, LibOutputs_Audio reads), the channel map's constant and the
// terminate function, which closes the device of its direction and unloads the library.
class VELCG_AudioDevice : public YUtil::VELCG_Multimedia {
 public:
  CG::Function *getHostLibraryFcn(const std::string &name) override;
  void generateTerminateFcn() override;

 protected:
  VELCG_AudioDevice(TesStruct *S, void *block, bool systemObject, bool isOutput, const char *frameFcn)
      : VELCG_Multimedia(S, block, systemObject), isOutput_(isOutput), frameFcn_(frameFcn) {}
  // The channel map as a local constant array, or the null argument when the map is empty.
  CG::GenericVal emitChannelMap(const std::vector<int32_t> &map);

 private:
  bool isOutput_;
  const char *frameFcn_;
};

class VELCG_ToAudioDevice : public VELCG_AudioDevice {
 public:
  VELCG_ToAudioDevice(TesStruct *S, void *block, const out::AudioOutSettings &settings, bool systemObject);
  void config() override;
  void generateStartFcn() override;
  void generateOutputFcn() override;
  void generateInitializeFcn() override {}

 private:
  const out::AudioOutSettings &settings_;
  bool hasCountOutput_;
};

class VELCG_FromAudioDevice : public VELCG_AudioDevice {
 public:
  VELCG_FromAudioDevice(TesStruct *S, void *block, const in::AudioInSettings &settings, bool systemObject);
  void config() override;
  void generateStartFcn() override;
  void generateOutputFcn() override;

 private:
  const in::AudioInSettings &settings_;
  bool hasCountOutput_;
};

// The blocks' code-generation methods. Generation stops, emitting nothing, when the settings
// raise an error.
void toAudioDeviceVELCG(TesStruct *S, void *block);
void fromAudioDeviceVELCG(TesStruct *S, void *block);

}  // namespace audio::codegen
