// Recordings written as a run goes, so that a long run holds no more than one hit in memory:
// a .npy whose first dimension grows (C order) and a 16-bit PCM .wav through libsndfile. Each
// brings its header up to date with the data in the file when it closes, and at the first
// append a second (kHeaderIntervalMs) after the last update: a process killed in the middle of a
// run leaves a file that reads as the rows of the last update.
// Failures throw zeb::HostError with a "dsphost:signalFile:*" id whose first argument is the path.
#pragma once

#include <engine/numeric_array.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The longest time, in milliseconds, a streamed recording's header lags behind its data while
// appends go on.
inline constexpr int64_t kHeaderIntervalMs = 1000;

class NpyStream {
 public:
  // Rows of `rowShape` elements (empty: scalars) of the given type.
  NpyStream(std::string path, ElementType type, bool complex, std::vector<int64_t> rowShape);
  ~NpyStream();
  NpyStream(const NpyStream &) = delete;
  NpyStream &operator=(const NpyStream &) = delete;

  // Appends `count` rows, row-major, complex interleaved.
  void append(const void *rows, int64_t count);
  void close();
  int64_t rows() const { return rows_; }

 private:
  std::vector<int64_t> shapeOf(int64_t rows) const;
  // Writes the data so far to the file, then the header in place with its row count.
  void updateHeader();
  std::string path_;
  ElementType type_;
  bool complex_;
  std::vector<int64_t> rowShape_;
  size_t rowBytes_ = 0;
  size_t headerLength_ = 0;
  int64_t rows_ = 0;
  std::FILE *file_ = nullptr;
  int64_t headerUpdatedMs_ = 0;  // when the header was last brought up to date
};

class WavStream {
 public:
  WavStream(std::string path, int channels, int sampleRate);
  ~WavStream();
  WavStream(const WavStream &) = delete;
  WavStream &operator=(const WavStream &) = delete;

  // Appends `frames` frames of interleaved samples in [-1, 1).
  void append(const double *interleaved, int64_t frames);
  void close();

 private:
  struct File;
  std::string path_;
  int channels_;
  std::unique_ptr<File> file_;
  std::vector<short> pcm_;
  int64_t headerUpdatedMs_ = 0;  // when the header was last brought up to date
};

}  // namespace engine
