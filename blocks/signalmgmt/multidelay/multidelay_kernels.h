// The multiple delay's circular buffers on raw bytes: one buffer of Lb elements per channel and
// one shared offset o, the position of the most recent stored sample. A sample delayed by d is
// the element d places before the sample's own position.
#pragma once

#include <cstdint>

namespace multidelay {

struct DelayBuffers {
  int32_t channels = 0;
  int32_t frameLength = 0;      // F
  int32_t bufferLength = 0;     // Lb
  int32_t elementSize = 0;      // bytes, doubled for complex
  const int32_t *delays = nullptr;  // one per channel, or one per frame sample
  bool delayPerSample = false;  // else per channel (a single delay is a channel list of equal values)
  bool hasShortDelay = false;   // some delay is shorter than the frame: store before reading
};

inline int32_t wrap(int64_t i, int32_t L) {
  const int64_t r = i % L;
  return static_cast<int32_t>(r < 0 ? r + L : r);
}

// Output of one frame. With a short delay the input is stored first (the offset advances by F).
void delayOutputs(const DelayBuffers &b, void *buffer, int32_t *offset, const void *u, void *y);
// Stores the frame after the outputs (no short delay only).
void delayUpdate(const DelayBuffers &b, void *buffer, int32_t *offset, const void *u);

}  // namespace multidelay
