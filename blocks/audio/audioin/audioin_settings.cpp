#include "audioin_settings.h"

#include "device_sizes.h"

namespace audio::in {

int outputDataTypeOf(int choice) {
  switch (choice) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 6;
    case 4: return 1;
    case 5: return 0;
    default: return 8;
  }
}

namespace {

std::vector<int32_t> dialogChannelMap(const TesStruct *S) {
  if (paramOn(S, param::kDefaultChannels) || paramEmpty(S, param::kChannelMap)) return {};
  return channelMapFromParameter(tqGetYFcnParam(S, param::kChannelMap));
}

}  // namespace

int outputChannels(const TesStruct *S) {
  if (paramOn(S, param::kDefaultChannels)) return paramInt(S, param::kNumChannels);
  const size_t n = dialogChannelMap(S).size();
  return n == 0 ? 1 : static_cast<int>(n);
}

bool parseAudioInSettings(AudioInSettings &s, TesStruct *S) {
  readDeviceName(S, param::kDeviceName, s.deviceName);
  s.sampleRate = paramDouble(S, param::kSampleRate);
  s.deviceOption = paramInt(S, param::kDeviceOption);
  s.bufferSize = paramInt(S, param::kBufferSize);
  s.frameSize = paramInt(S, param::kFrameSize);
  s.dataTypeChoice = paramInt(S, param::kDataType);
  if (paramOn(S, param::kAutomaticBufferSize)) s.bufferSize = automaticBufferSize(s.sampleRate);
  s.queueSize = queueSizeFromDuration(s.sampleRate, paramDouble(S, param::kQueueSeconds), s.frameSize, s.bufferSize,
                                      true);
  s.channelMap = dialogChannelMap(S);
  if (paramOn(S, param::kDefaultChannels)) {
    s.numChannels = paramInt(S, param::kNumChannels);
    return true;
  }
  if (s.channelMap.empty()) return raiseError(S, "emptyChannelMap"), false;
  if (hasRepeatedEntries(s.channelMap)) return raiseError(S, "nonUniqueEntriesChannelMap"), false;
  s.numChannels = static_cast<int>(s.channelMap.size());
  return true;
}

}  // namespace audio::in
