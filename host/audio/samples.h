// Sample types of the block buffers and the moves between a block frame (rows = samples,
// one column per block channel) and a device frame (interleaved, one slot per device channel).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tramaudio {

enum class SampleType { Double, Single, UInt8, Int16, Int32, Boolean };

// Output blocks pass host type ids (0 double, 1 single, 3 uint8, 4 int16, 6 int32); the input
// block passes its choice (1 uint8, 2 int16, 3 int32, 4 single, 5 double, 6 boolean).
bool sampleTypeOfOutputId(int id, SampleType &type);
bool sampleTypeOfInputChoice(int choice, SampleType &type);
size_t sampleSize(SampleType type);
const char *sampleTypeName(SampleType type);

// Where block channels sit in the device frame: deviceChannel[c] (from 0) for block column c,
// out of deviceChannels.
struct ChannelLayout {
  std::vector<int> deviceChannel;
  int deviceChannels = 0;
  int blockChannels() const { return static_cast<int>(deviceChannel.size()); }
};

// Interleaves a block frame of T (frames rows) into dst (frames x deviceChannels of T); device
// channels no column feeds hold `silence`.
template <class T>
void interleave(const T *src, int frames, const ChannelLayout &layout, T silence, T *dst) {
  const size_t stride = static_cast<size_t>(layout.deviceChannels);
  std::fill(dst, dst + stride * static_cast<size_t>(frames), silence);
  for (int c = 0; c < layout.blockChannels(); ++c) {
    const T *col = src + static_cast<size_t>(c) * static_cast<size_t>(frames);
    T *slot = dst + layout.deviceChannel[c];
    for (int i = 0; i < frames; ++i) slot[static_cast<size_t>(i) * stride] = col[i];
  }
}

// The reverse: block column c of dst takes device channel deviceChannel[c] of src.
template <class T>
void deinterleave(const T *src, int frames, const ChannelLayout &layout, T *dst) {
  const size_t stride = static_cast<size_t>(layout.deviceChannels);
  for (int c = 0; c < layout.blockChannels(); ++c) {
    T *col = dst + static_cast<size_t>(c) * static_cast<size_t>(frames);
    const T *slot = src + layout.deviceChannel[c];
    for (int i = 0; i < frames; ++i) col[i] = slot[static_cast<size_t>(i) * stride];
  }
}

// Full-scale float conversions for sound devices: int16 / 32768, int32 / 2^31, uint8 centred on
// 128; back with rounding to nearest and saturation. Boolean reads as 1 when not 0.
void toFloat(const void *src, SampleType type, size_t n, float *dst);
void fromFloat(const float *src, size_t n, SampleType type, void *dst);
// The same from doubles (a floating-point file read as integers: scaled by the type's full
// scale, rounded and saturated, as the device library maps every floating source).
void fromDouble(const double *src, size_t n, SampleType type, void *dst);

// The value a type records for silence (0, or 128 for uint8), written n times.
void fillSilence(void *dst, SampleType type, size_t n);

}  // namespace tramaudio
