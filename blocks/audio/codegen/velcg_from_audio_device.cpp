#include "velcg_audio_devices.h"

#include <cg/intrinsics.h>

namespace audio::codegen {

using CG::GenericVal;
using CG::IdxVal;
using CG::NumRef;
using YUtil::kAudioSourceFile;

// ---- From Audio Device ------------------------------------------------------------------------

VELCG_FromAudioDevice::VELCG_FromAudioDevice(TesStruct *S, void *block, const in::AudioInSettings &settings,
                                             bool systemObject)
    : VELCG_AudioDevice(S, block, systemObject, false, "LibOutputs_Audio"),
      settings_(settings),
      hasCountOutput_(in::hasCountOutput(S)) {}

void VELCG_FromAudioDevice::config() {
  hasStartFcn(true);
  hasOutputFcn(true);
  hasTerminateFcn(true);
}

void VELCG_FromAudioDevice::generateStartFcn() {
  const in::AudioInSettings &s = settings_;
  emitLoadLibrary(kAudioLibraryName, [&] {
    const NumRef deviceName = emitStringLocal(s.deviceName, "deviceName", __LINE__);
    const GenericVal map = emitChannelMap(s.channelMap);
    callHostLib("LibCreate_Audio",
                {record(), GenericVal::getNullArg(), deviceName, int32(getDefaultHostApi()), int32(0),
                 int32(s.numChannels), numConst(s.sampleRate, doubleT()), int32(s.deviceOption), int32(s.bufferSize),
                 int32(s.queueSize), int32(s.frameSize), int32(s.dataTypeChoice), map},
                __LINE__);
  });
}

void VELCG_FromAudioDevice::generateOutputFcn() {
  const NumRef sErr = emitErrorBuffer(__LINE__);
  GenericVal count = GenericVal::getNullArg();
  if (hasCountOutput_) count = dataPointer(getOutputNumRef(1));
  callHostLib("LibOutputs_Audio",
              {record(), dataPointer(getOutputNumRef(0)), int32(settings_.dataTypeChoice), int32(settings_.frameSize), count},
              __LINE__);
  emitErrorCheck(sErr, __LINE__);
}

void fromAudioDeviceVELCG(TesStruct *S, void *block) {
  in::AudioInSettings settings;
  if (!in::parseAudioInSettings(settings, S) || hasError(S)) return;
  YUtil::runGenerator<VELCG_FromAudioDevice>(S, block, settings, kSystemObject);
}

}  // namespace audio::codegen
