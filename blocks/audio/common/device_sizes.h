// The arithmetic of device settings shared by the audio blocks: sample rate inherited from the
// input, automatic device buffer size, and queue lengths in samples.
#pragma once

namespace audio {

// The integer part of frameSize / Ts + 0.5 (a frame of 512 samples every 0.0116 s: 44138 Hz).
double inheritedSampleRate(int frameSize, double Ts);

// 2 to the power trunc(log2(sampleRate / 10)), at most 65536 and at least 1 (rates of 20 Hz or
// less give 1): 44100 Hz gives 4096, 8000 Hz 512.
int automaticBufferSize(double sampleRate);

// Queue of a number of buffers: bufferSize x numBuffers, but 0 (the device's own) for a
// fixed-size input and two buffers. Saturates at the int range.
int queueSizeFromBuffers(int bufferSize, double numBuffers, bool variableSize);

// Queue of a duration: the largest of trunc(trunc(sampleRate) x seconds), frameSize and
// bufferSize, but 0 (the device's own) when zeroAllowed, frameSize equals bufferSize and the
// duration is 0. Outputs allow 0 for a fixed-size input only, inputs always. Saturates at the int
// range.
int queueSizeFromDuration(double sampleRate, double seconds, int frameSize, int bufferSize, bool zeroAllowed);

}  // namespace audio
