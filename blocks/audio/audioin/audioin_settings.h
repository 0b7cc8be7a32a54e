// The From Audio Device block (blk_audioin, and its system object sob_audioin): dialog positions,
// the output data types of the data-type choice, and the settings record that start and code
// generation derive from the dialog.
#pragma once

#include <tes.h>

#include <cstdint>
#include <vector>

#include "device_common.h"

namespace audio::in {

namespace param {
inline constexpr int kCount = 13;
inline constexpr int kDeviceName = 0;
inline constexpr int kNumChannels = 1;
inline constexpr int kSampleRate = 2;
inline constexpr int kDeviceOption = 3;
inline constexpr int kAutomaticBufferSize = 4;
inline constexpr int kBufferSize = 5;
inline constexpr int kQueueSeconds = 6;
inline constexpr int kFrameSize = 7;
inline constexpr int kDataType = 8;
inline constexpr int kDefaultChannels = 9;
inline constexpr int kChannelMap = 10;
inline constexpr int kCountOutput = 11;
inline constexpr int kFrameBased = 12;
}  // namespace param

// Data type id of output port 0 for the choice: 1 uint8, 2 int16, 3 int32, 4 single, 5 double,
// any other boolean.
int outputDataTypeOf(int choice);

struct AudioInSettings {
  char deviceName[kDeviceNameSize] = {};
  double sampleRate = 0;
  int deviceOption = 0;
  int bufferSize = 0;
  int queueSize = 0;
  std::vector<int32_t> channelMap;  // empty: channels 1 to numChannels
  int numChannels = 0;
  int frameSize = 0;
  int dataTypeChoice = 0;
  char warningText[HOSTLIB_MESSAGE_SIZE] = {};
};

// Fills the record from the dialog; raises the channel-map errors and returns false then.
bool parseAudioInSettings(AudioInSettings &settings, TesStruct *S);

// Output port 0's columns: parameter 1 with the default channels, else the map's length (1 for
// an empty map).
int outputChannels(const TesStruct *S);

inline bool hasCountOutput(const TesStruct *S) { return paramOn(S, param::kCountOutput); }

}  // namespace audio::in
