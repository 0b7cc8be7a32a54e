// Signal files: .npy for numbers (any numeric dtype, real or complex, C or Fortran order) and
// .wav for audio (through libsndfile). Failures throw zeb::HostError with a "dsphost:signalFile:*"
// id whose first argument is the file path.
#pragma once

#include <engine/numeric_array.h>

#include <cstdint>
#include <memory>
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

// A signal file read as a run goes: the file is checked when it is opened (a .npy header
// against the bytes the file holds; every frame of a .wav file decoded once), and its samples
// are then read a few rows at a time, so that a run holds only the rows it reads, whatever the
// size of the file. Reading is safe from several threads.
class SignalFileReader {
 public:
  virtual ~SignalFileReader() = default;
  // The file's element type, complexity and shape: (samples), (samples, channels) or more
  // dimensions (which no run reads); the data are left empty.
  const NumericArray &layout() const { return layout_; }
  int64_t samples() const { return layout_.shape.empty() ? 1 : layout_.shape[0]; }
  int64_t channels() const { return layout_.shape.size() > 1 ? layout_.shape[1] : 1; }
  // Samples first .. first + rows - 1 of every channel into out, column-major (channel after
  // channel), each element as readSignalFile gives it (little-endian, booleans 0 or 1). The rows
  // lie inside the file's samples. Throws "dsphost:signalFile:truncated" when the file no longer
  // holds them.
  virtual void read(int64_t first, int64_t rows, unsigned char *out) const = 0;

 protected:
  NumericArray layout_;
};

// Opens a .npy or .wav file by its extension; refuses what readSignalFile refuses, with the
// same ids.
std::shared_ptr<const SignalFileReader> openSignalFile(const std::string &path);

}  // namespace engine
