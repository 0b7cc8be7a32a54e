// The generators of the audio blocks: generated code opens the device at start, writes (To Audio
// Device) or reads (From Audio Device) one frame per step and closes the device at the end,
// through the same host-library run time as the simulation. Every setting is a constant taken
// from the settings record when the code is generated.
#pragma once

#include "audioin_settings.h"
#include "audioout_settings.h"
#include "velcg_multimedia.h"

namespace audio::codegen {

class VELCG_ToAudioDevice : public YUtil::VELCG_Multimedia {
 public:
  VELCG_ToAudioDevice(TesStruct *S, void *block, const out::AudioOutSettings &settings, bool systemObject);
  void config() override;
  void generateStartFcn() override;
  void generateOutputFcn() override;
  void generateInitializeFcn() override {}
  void generateTerminateFcn() override;
  CG::Function *getHostLibraryFcn(const std::string &name) override;

 private:
  const out::AudioOutSettings &settings_;
  bool hasCountOutput_;
};

class VELCG_FromAudioDevice : public YUtil::VELCG_Multimedia {
 public:
  VELCG_FromAudioDevice(TesStruct *S, void *block, const in::AudioInSettings &settings, bool systemObject);
  void config() override;
  void generateStartFcn() override;
  void generateOutputFcn() override;
  void generateTerminateFcn() override;
  CG::Function *getHostLibraryFcn(const std::string &name) override;

 private:
  const in::AudioInSettings &settings_;
  bool hasCountOutput_;
};

// The blocks' code-generation methods. Generation stops, emitting nothing, when the settings
// raise an error.
void toAudioDeviceVELCG(TesStruct *S, void *block);
void fromAudioDeviceVELCG(TesStruct *S, void *block);

}  // namespace audio::codegen
