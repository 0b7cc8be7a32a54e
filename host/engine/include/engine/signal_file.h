// Signal files: .npy for numbers (any numeric dtype, real or complex, C or Fortran order) and
// .wav for audio (through libsndfile). Failures throw zeb::HostError with a "dsphost:signalFile:*"
// id whose first argument is the file path.
#pragma once

#include <engine/numeric_array.h>

#include <string>

namespace engine {

NumericArray readNpy(const std::string &path);
void writeNpy(const std::string &path, const NumericArray &array);

// Audio is read as double samples in [-1, 1), shape (frames, channels).
NumericArray readWav(const std::string &path, int *sampleRate = nullptr);
// Writes a (frames, channels) or (frames) array of real values as 16-bit PCM.
void writeWav(const std::string &path, const NumericArray &array, int sampleRate);

// Reads .npy or .wav by the file's extension.
NumericArray readSignalFile(const std::string &path);

}  // namespace engine
