// The From Audio Device block's run time: the device is opened at start, one frame is read into
// the outputs at each step, and the device is closed and the library unloaded at the end.
#include "HostLib_Audio.h"
#include "audioin_methods.h"
#include "audioin_settings.h"

namespace audio::in {

namespace {

AudioInSettings *settingsOf(const TesStruct *S) { return static_cast<AudioInSettings *>(tqGetUserData(S)); }

void freeSettings(TesStruct *S) {
  delete settingsOf(S);
  tqSetUserData(S, nullptr);
}

void close(TesStruct *S) {
  HostLibrary *lib = hostLibraryOf(S);
  lib->errorMessage[0] = '\0';
  LibTerminate(lib);
  LibDestroy_Audio(lib, 0, 0);
  DestroyHostLibrary(lib);
  // After a failed start the error that stopped it stays the one reported.
  if (lib->errorMessage[0] && !hasError(S)) raiseErrorText(S, "fromAudioDeviceTerminate", lib->errorMessage);
}

}  // namespace

void mdlStart(TesStruct *S) {
  if (startOpensNothing(S)) return;
  auto *s = new AudioInSettings();
  tqSetUserData(S, s);
  if (!parseAudioInSettings(*s, S) || hasError(S)) return freeSettings(S);
  HostLibrary *lib = hostLibraryOf(S);
  CreateHostLibrary(kAudioLibraryName, lib);
  if (lib->errorMessage[0]) return;  // printed by the loader; raised at the first step
  LibCreate_Audio(lib, s->warningText, s->deviceName, getDefaultHostApi(), 0, s->numChannels, s->sampleRate,
                  s->deviceOption, s->bufferSize, s->queueSize, s->frameSize, s->dataTypeChoice,
                  s->channelMap.empty() ? nullptr : s->channelMap.data());
  if (s->warningText[0]) {
    raiseWarningText(S, "fromAudioDevCreateWarn", s->warningText);
    s->warningText[0] = '\0';
  }
  if (lib->errorMessage[0]) raiseErrorText(S, "fromAudioDeviceCreate", lib->errorMessage);
  if (hasError(S)) {
    close(S);
    freeSettings(S);
  }
}

void mdlOutputs(TesStruct *S, int) {
  const AudioInSettings *s = settingsOf(S);
  if (!s) return;
  HostLibrary *lib = hostLibraryOf(S);
  int *count = hasCountOutput(S) ? static_cast<int *>(tqGetOutputPortSignal(S, 1)) : nullptr;
  LibOutputs_Audio(lib, tqGetOutputPortSignal(S, 0), s->dataTypeChoice, s->frameSize, count);
  if (lib->errorMessage[0]) raiseErrorText(S, "fromAudioDeviceOutput", lib->errorMessage);
}

void mdlTerminate(TesStruct *S) {
  if (!settingsOf(S)) return;
  close(S);
  freeSettings(S);
}

}  // namespace audio::in
