#include "device_sizes.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace audio {

namespace {

int saturate(double v) {
  if (!(v > 0)) return 0;
  return v >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

}  // namespace

double inheritedSampleRate(int frameSize, double Ts) { return std::trunc(frameSize / Ts + 0.5); }

int automaticBufferSize(double sampleRate) {
  const double e = std::trunc(std::log(sampleRate / 10) / std::log(2.0));
  if (!(e > 0)) return 1;
  return e >= 16 ? 65536 : 1 << static_cast<int>(e);
}

int queueSizeFromBuffers(int bufferSize, double numBuffers, bool variableSize) {
  if (!variableSize && numBuffers == 2) return 0;
  return saturate(static_cast<double>(bufferSize) * std::trunc(numBuffers));
}

int queueSizeFromDuration(double sampleRate, double seconds, int frameSize, int bufferSize, bool zeroAllowed) {
  if (zeroAllowed && frameSize == bufferSize && seconds == 0) return 0;
  const int q = saturate(std::trunc(std::trunc(sampleRate) * seconds));
  return std::max({q, frameSize, bufferSize});
}

}  // namespace audio
