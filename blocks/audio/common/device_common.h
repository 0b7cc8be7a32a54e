// What the audio and MIDI device blocks share: the build they are compiled into, dialog readers,
// the channel map, their messages, the host library record in work vector 0, and the default
// audio host API.
#pragma once

#include <dialog_values/dialog_values.h>
#include <resource_core/BaseMsgID.h>
#include <tes.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "DAHostLib_vel.h"

namespace audio {

#ifdef AUDIO_SYSTEM_OBJECT
inline constexpr bool kSystemObject = true;
#else
inline constexpr bool kSystemObject = false;
#endif

inline constexpr const char *kAudioLibraryName = "tramaudio.dll";
inline constexpr int kHostLibraryBytes = static_cast<int>(sizeof(HostLibrary));
inline constexpr int kDeviceNameSize = 512;

// ---- Dialog parameters ------------------------------------------------------------------------

// The first element as a double (0 when missing or empty), and truncated to int (NaN 0,
// saturated); missing or empty.
using dialog_values::paramDouble;
using dialog_values::paramEmpty;
using dialog_values::paramInt;
bool paramIsChar(const TesStruct *S, int index);
// Non-empty and its first element not 0.
using dialog_values::paramOn;
// The text of a char parameter, cut to kDeviceNameSize - 1 characters and terminated; empty for
// another class.
void readDeviceName(const TesStruct *S, int index, char (&name)[kDeviceNameSize]);

// Each element of a numeric parameter as an int: floating values truncated toward zero, integers
// widened or cut to their low 32 bits; any other class gives an empty map.
std::vector<int32_t> channelMapFromParameter(const qyArray *p);
bool hasRepeatedEntries(const std::vector<int32_t> &map);

// ---- Messages ---------------------------------------------------------------------------------

// "dsp:block:<key>" with the block path, or "dsp:system:<key>" in a system-object build.
void raiseError(TesStruct *S, std::string_view key);
void raiseSharedError(TesStruct *S, std::string_view key);  // "dspshared:block" / ":system"
// The same with the library's text as a further argument, as an error or a warning.
void raiseErrorText(TesStruct *S, std::string_view key, const char *text);
void raiseWarningText(TesStruct *S, std::string_view key, const char *text);
// The whole line raiseWarningText(S, key, text) shows, as the text before and the text after
// `text`: generated code prints a run-time message between them, worded as the simulation words it.
std::pair<std::string, std::string> warningLineAround(TesStruct *S, std::string_view key);
// A fragment naming a dialog parameter ("mapBlkSampleRate").
resource_core::BaseMsgID fragment(std::string_view key);

inline bool hasError(const TesStruct *S) { return tqGetErrorStatus(S) != nullptr; }

// ---- The host library -------------------------------------------------------------------------

// Work vector 0: the HostLibrary record, kHostLibraryBytes of uint8 named `name`.
bool declareHostLibraryWork(TesStruct *S, int numDWork, const char *name);
HostLibrary *hostLibraryOf(const TesStruct *S);

// The audio host API to use: the host function "dspAudioDeviceInfo" asked for "defaultHostApi",
// its first element truncated to int; -1 when the call fails.
int getDefaultHostApi();

// The host did not run a normal simulation (mode 3 with its companion value 1; in a
// system-object build any mode but 0): start opens nothing.
bool startOpensNothing(const TesStruct *S);

// ---- Sizes of the audio device blocks ----------------------------------------------------------

// The count output at `port`: one uint32, sample based, real. False when the host refused its
// dimensions.
bool declareCountOutput(TesStruct *S, int port);
// The end of an audio device's sizes method: no user data, normal-mode references, generated code
// and the device blocks' options.
void finishDeviceSizes(TesStruct *S);

}  // namespace audio
