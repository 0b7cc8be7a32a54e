#include "audioout_settings.h"

#include "device_sizes.h"

namespace audio::out {

bool parseAudioOutSettings(AudioOutSettings &s, TesStruct *S) {
  readDeviceName(S, param::kDeviceName, s.deviceName);
  const bool inherit = paramOn(S, param::kInheritSampleRate);
  s.sampleRate = paramDouble(S, param::kSampleRate);
  s.deviceOption = paramInt(S, param::kDeviceOption);
  if constexpr (kQueueDuration) {
    s.hostApi = getDefaultHostApi();
    s.bufferSize = paramInt(S, param::kBufferSize);
  } else {
    s.hostApi = paramInt(S, param::kHostApi);
  }

  s.isVariableSize = tqGetInputPortDimensionsMode(S, 0) == 1;
  s.is2D = tqGetInputPortNumDimensions(S, 0) == 2;

  const bool defaultMap = paramOn(S, param::kDefaultChannelMap);
  s.channelMap.clear();
  if (!defaultMap && !paramEmpty(S, param::kChannelMap))
    s.channelMap = channelMapFromParameter(tqGetYFcnParam(S, param::kChannelMap));
  if (!defaultMap) {
    if (s.channelMap.empty()) return raiseError(S, "emptyChannelMap"), false;
    if (hasRepeatedEntries(s.channelMap)) return raiseError(S, "nonUniqueEntriesChannelMap"), false;
  }

  const int *dims = tqGetInputPortDimensions(S, 0);
  s.frameSize = dims ? dims[0] : 1;
  s.numChannels = s.is2D && dims ? dims[1] : 1;
  s.dataType = tqGetInputPortDataType(S, 0);

  const double Ts = tqGetSampleTime(S, 0);
  if (Ts == 0) return raiseError(S, "sampleTimeNotDisc"), false;
  if (inherit) {
    if (Ts < 0) return raiseError(S, "notInheritSmpRtInTrigOrAsy"), false;
    s.sampleRate = inheritedSampleRate(s.frameSize, Ts);
  }

  if constexpr (kQueueDuration) {
    if (paramOn(S, param::kAutomaticBufferSize)) s.bufferSize = automaticBufferSize(s.sampleRate);
    if (s.bufferSize > 2 * s.sampleRate) return raiseError(S, "bufferSizeWrongVal"), false;
    s.queueSize = queueSizeFromDuration(s.sampleRate, paramDouble(S, param::kQueueSeconds), s.frameSize,
                                        s.bufferSize, !s.isVariableSize);
  } else {
    if (paramOn(S, param::kBufferSizeFromDialog)) {
      s.bufferSize = paramInt(S, param::kBufferSize);
      if (s.bufferSize > 2 * s.sampleRate) return raiseError(S, "bufferSizePropertyWrongVal"), false;
    } else {
      s.bufferSize = s.frameSize;
      if (s.frameSize > 2 * s.sampleRate) return raiseError(S, "bufferSizeInputWrongVal"), false;
    }
    s.queueSize = queueSizeFromBuffers(s.bufferSize, paramDouble(S, param::kNumBuffers), s.isVariableSize);
  }
  return true;
}

}  // namespace audio::out
