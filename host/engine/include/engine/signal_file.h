// Signal files: .npy for numbers (any numeric dtype, real or complex, C or Fortran order) and
// .wav for audio (through libsndfile). Failures throw zeb::HostError with a "dsphost:signalFile:*"
// id whose first argument is the file path.
#pragma once

#include <engine/numeric_array.h>

#include <cstdint>
#include <string>

namespace engine {

NumericArray readNpy(const std::string &path);
void writeNpy(const std::string &path, const NumericArray &array);

// Audio is read as double samples in [-1, 1), shape (frames, channels).
NumericArray readWav(const std::string &path, int *sampleRate = nullptr);
// What a WAV file's header says: its frames, channels and rate, and the sample type of its
// samples as a class name ("double", "single", "uint8", "int16", "int32"; empty for another).
struct WavHeader {
  int64_t frames = 0;
  int channels = 0;
  int sampleRate = 0;
  std::string sampleType;
};
WavHeader readWavHeader(const std::string &path);
// Writes a (frames, channels) or (frames) array of real values as 16-bit PCM.
void writeWav(const std::string &path, const NumericArray &array, int sampleRate);

// Reads .npy or .wav by the file's extension.
NumericArray readSignalFile(const std::string &path);

}  // namespace engine
