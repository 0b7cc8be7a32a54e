// The delay line's buffer layout and its output and update steps on raw buffers: per channel, the
// most recent M samples, oldest first, in an M-row output column; the buffer holds L samples per
// channel, circular (with a read/write offset) when the frame is short compared with M.
#pragma once

#include <cstdint>

namespace sigdelayline {

struct DelayLineLayout {
  int32_t numChans = 0;
  int32_t frameLength = 0;     // F
  int32_t delayLineSize = 0;   // M
  int32_t elementSize = 0;     // bytes, doubled for complex
  int32_t bufferLength = 0;    // L per channel; 0 without a buffer
  bool includeCurrent = false;  // the current frame ends each output column
  // A variable-size input: the buffer is a ring of the M most recent samples per channel
  // (bufferLength M, always with an offset), whatever the current frame length.
  bool variableSize = false;
};

// Whether the block keeps a buffer at all: not when the current frame alone fills the line.
inline bool needsBuffer(bool includeCurrent, int64_t M, int64_t F) { return !(includeCurrent && F >= M); }
// L: M without the current input, M - F with it (0 without a buffer).
inline int64_t bufferLength(bool includeCurrent, int64_t M, int64_t F) {
  if (!needsBuffer(includeCurrent, M, F)) return 0;
  return includeCurrent ? M - F : M;
}
// The buffer is read and written circularly (an offset work vector exists).
inline bool isCircular(bool includeCurrent, int64_t M, int64_t F) {
  return 2 * F < M || (!includeCurrent && F < M);
}

// y (M x numChans) from the buffer, the offset and the current input u.
void delayLineOutput(const DelayLineLayout &d, const void *buffer, int32_t offset, const void *u, void *y);
// Stores the current input into the buffer and advances the offset (null when not circular).
void delayLineUpdate(const DelayLineLayout &d, void *buffer, int32_t *offset, const void *u);

// The same steps for a variable-size input of F current samples per channel (channel c at
// element c * F), on the ring of M samples per channel whose oldest sample is at the offset.
void delayLineOutputVarSize(const DelayLineLayout &d, const void *ring, int32_t offset, const void *u, int64_t F,
                            void *y);
void delayLineUpdateVarSize(const DelayLineLayout &d, void *ring, int32_t *offset, const void *u, int64_t F);

}  // namespace sigdelayline
