// The To Audio Device block, built in two flavours from one source: the number-of-buffers dialog
// (aud_audioout, 11 parameters) and, with AUDIOOUT_QUEUE_DURATION, the queue-duration dialog that
// can choose the buffer size itself and always plays through the default host API (blk_audioout
// and its system object, 10 parameters). This file holds the dialog positions and the settings
// record that start and code generation derive from the dialog and the compiled input port.
#pragma once

#include <tes.h>

#include <cstdint>
#include <vector>

#include "device_common.h"

namespace audio::out {

#ifdef AUDIOOUT_QUEUE_DURATION
inline constexpr bool kQueueDuration = true;
#else
inline constexpr bool kQueueDuration = false;
#endif

namespace param {
inline constexpr int kCount = kQueueDuration ? 10 : 11;
inline constexpr int kDeviceName = 0;
inline constexpr int kInheritSampleRate = 1;
inline constexpr int kSampleRate = 2;
inline constexpr int kDeviceOption = 3;
// Number-of-buffers flavour.
inline constexpr int kBufferSize = kQueueDuration ? 5 : 4;
inline constexpr int kNumBuffers = 5;
inline constexpr int kHostApi = 9;
inline constexpr int kBufferSizeFromDialog = 10;
// Queue-duration flavour.
inline constexpr int kAutomaticBufferSize = 4;
inline constexpr int kQueueSeconds = 6;
// Both, at their own places.
inline constexpr int kDefaultChannelMap = kQueueDuration ? 7 : 6;
inline constexpr int kChannelMap = kQueueDuration ? 8 : 7;
inline constexpr int kCountOutput = kQueueDuration ? 9 : 8;
}  // namespace param

struct AudioOutSettings {
  char deviceName[kDeviceNameSize] = {};
  int hostApi = -1;
  double sampleRate = 0;
  int deviceOption = 0;
  int bufferSize = 0;
  int queueSize = 0;
  std::vector<int32_t> channelMap;  // empty: the default channel order
  int numChannels = 0;
  int frameSize = 0;
  int dataType = 0;
  bool isVariableSize = false;
  bool is2D = false;
  char warningText[HOSTLIB_MESSAGE_SIZE] = {};
};

// Fills the record from the dialog and the compiled input port of S; raises the first settings
// error and returns false then (the record is left partly filled).
bool parseAudioOutSettings(AudioOutSettings &settings, TesStruct *S);

inline bool hasCountOutput(const TesStruct *S) { return paramOn(S, param::kCountOutput); }

}  // namespace audio::out
