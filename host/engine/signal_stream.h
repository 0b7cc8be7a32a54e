// Recordings written as a run goes, so that a long run holds no more than one hit in memory:
// a .npy whose first dimension grows (C order; the header is rewritten with the final length
// when the stream closes) and a 16-bit PCM .wav through libsndfile.
// Failures throw zeb::HostError with a "dsphost:signalFile:*" id whose first argument is the path.
#pragma once

#include <engine/numeric_array.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace engine {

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
  void writeHeader();
  std::string path_;
  ElementType type_;
  bool complex_;
  std::vector<int64_t> rowShape_;
  size_t rowBytes_ = 0;
  size_t headerLength_ = 0;
  int64_t rows_ = 0;
  std::FILE *file_ = nullptr;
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
};

}  // namespace engine
