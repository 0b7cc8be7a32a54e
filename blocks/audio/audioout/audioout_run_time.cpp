// The To Audio Device block's run time: the device is opened at start, every input frame is
// handed to the library at each step, and the device is closed and the library unloaded at the
// end. Library texts become the block's errors and warnings.
#include <DSPTesCommon.h>

#include "HostLib_Audio.h"
#include "audioout_methods.h"
#include "audioout_settings.h"

namespace audio::out {

namespace {

AudioOutSettings *settingsOf(const TesStruct *S) { return static_cast<AudioOutSettings *>(tqGetUserData(S)); }

void freeAudioOutSettings(TesStruct *S) {
  delete settingsOf(S);
  tqSetUserData(S, nullptr);
}

void openAudioOutput(AudioOutSettings &s, TesStruct *S) {
  HostLibrary *lib = hostLibraryOf(S);
  CreateHostLibrary(kAudioLibraryName, lib);
  if (lib->errorMessage[0]) return;  // printed by the loader; raised at the first step
  if (!s.channelMap.empty() && static_cast<int>(s.channelMap.size()) != s.numChannels)
    return raiseError(S, "numOutputChannelsChannelMapMismatch");
  LibCreate_Audio(lib, s.warningText, s.deviceName, s.hostApi, 1, s.numChannels, s.sampleRate, s.deviceOption,
                  s.bufferSize, s.queueSize, s.frameSize, s.dataType,
                  s.channelMap.empty() ? nullptr : s.channelMap.data());
  if (s.warningText[0]) {
    raiseWarningText(S, "toAudioDevCreateWarn", s.warningText);
    s.warningText[0] = '\0';
  }
  if (lib->errorMessage[0]) raiseErrorText(S, "toAudioDeviceCreate", lib->errorMessage);
}

void closeAudioOutput(TesStruct *S) {
  HostLibrary *lib = hostLibraryOf(S);
  lib->errorMessage[0] = '\0';
  LibTerminate(lib);
  LibDestroy_Audio(lib, 1, 0);
  DestroyHostLibrary(lib);
  // After a failed start the error that stopped it stays the one reported.
  if (lib->errorMessage[0] && !hasError(S)) raiseErrorText(S, "toAudioDeviceTerminate", lib->errorMessage);
}

}  // namespace

void mdlStart(TesStruct *S) {
  if (startOpensNothing(S)) return;
  auto *settings = new AudioOutSettings();
  tqSetUserData(S, settings);
  if (!parseAudioOutSettings(*settings, S) || hasError(S)) return freeAudioOutSettings(S);
  openAudioOutput(*settings, S);
  if (hasError(S)) {
    closeAudioOutput(S);
    freeAudioOutSettings(S);
  }
}

void mdlOutputs(TesStruct *S, int) {
  AudioOutSettings *s = settingsOf(S);
  if (!s) return;
  int rows = s->frameSize;
  if (s->isVariableSize) {
    rows = tqGetCurrentInputPortDimensions(S, 0, 0);
    const int cols = s->is2D ? tqGetCurrentInputPortDimensions(S, 0, 1) : 1;
    if (rows == 0) return;
    if (cols != s->numChannels) return raiseError(S, "numChansVary");
  }
  HostLibrary *lib = hostLibraryOf(S);
  int *count = hasCountOutput(S) ? static_cast<int *>(tqGetOutputPortSignal(S, 0)) : nullptr;
  LibUpdate_Audio(lib, tqGetInputPortSignal(S, 0), s->dataType, rows, count);
  if (lib->errorMessage[0]) raiseErrorText(S, "toAudioDeviceUpdate", lib->errorMessage);
}

void mdlTerminate(TesStruct *S) {
  if (!settingsOf(S)) return;
  closeAudioOutput(S);
  freeAudioOutSettings(S);
}

}  // namespace audio::out
