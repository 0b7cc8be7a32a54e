#include "signal_stream.h"

#include "signal_file_parts.h"

#include <zeb.h>

#include <sndfile.h>
#include <time.h>
#include <unistd.h>

#include <limits>
#include <utility>

namespace engine {
namespace {

[[noreturn]] void fail(const std::string &key, const std::string &path, const std::string &what) {
  throw zeb::HostError("dsphost:signalFile:" + key, path + ": " + what, {path, what});
}

// Room in the header for the longest first dimension, so that it is rewritten in place.
constexpr int64_t kLongestRowCount = std::numeric_limits<int64_t>::max();

// A clock of the kernel's tick resolution (a few milliseconds), read in a few nanoseconds: an
// append asks it whether the header is due, which a precise clock would make cost as much as
// appending a small row.
int64_t coarseMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

NpyStream::NpyStream(std::string path, ElementType type, bool complex, std::vector<int64_t> rowShape)
    : path_(std::move(path)), type_(type), complex_(complex), rowShape_(std::move(rowShape)) {
  if (complex_ && type_ != ElementType::Float64 && type_ != ElementType::Float32)
    fail("unsupportedType", path_, "complex integer data cannot be written to .npy");
  rowBytes_ = elementSize(type_) * (complex_ ? 2 : 1);
  for (int64_t d : rowShape_) rowBytes_ *= static_cast<size_t>(d);
  std::vector<int64_t> longest{kLongestRowCount};
  longest.insert(longest.end(), rowShape_.begin(), rowShape_.end());
  headerLength_ = npyHeader(type_, complex_, false, longest).size();
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) fail("cannotWrite", path_, "cannot create the file");
  const std::string header = npyHeader(type_, complex_, false, shapeOf(0), headerLength_);
  if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) fail("cannotWrite", path_, "write failed");
  headerUpdatedMs_ = coarseMilliseconds();
}

NpyStream::~NpyStream() {
  try {
    close();
  } catch (...) {
    // A destructor has no one to report to; close() reports.
  }
}

std::vector<int64_t> NpyStream::shapeOf(int64_t rows) const {
  std::vector<int64_t> shape{rows};
  shape.insert(shape.end(), rowShape_.begin(), rowShape_.end());
  return shape;
}

void NpyStream::updateHeader() {
  // The rows reach the file before the header counts them; the header is written in place
  // (pwrite leaves the stream's position at the end of the data).
  const std::string header = npyHeader(type_, complex_, false, shapeOf(rows_), headerLength_);
  if (std::fflush(file_) != 0 ||
      ::pwrite(::fileno(file_), header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()))
    fail("cannotWrite", path_, "write failed");
  headerUpdatedMs_ = coarseMilliseconds();
}

void NpyStream::append(const void *rows, int64_t count) {
  if (!file_) fail("cannotWrite", path_, "the recording is closed");
  if (count <= 0) return;
  const size_t bytes = rowBytes_ * static_cast<size_t>(count);
  if (bytes && std::fwrite(rows, 1, bytes, file_) != bytes) fail("cannotWrite", path_, "write failed");
  rows_ += count;
  if (coarseMilliseconds() - headerUpdatedMs_ >= kHeaderIntervalMs) updateHeader();
}

void NpyStream::close() {
  if (!file_) return;
  std::FILE *f = file_;
  try {
    updateHeader();
  } catch (...) {
    file_ = nullptr;
    std::fclose(f);
    throw;
  }
  file_ = nullptr;
  if (std::fclose(f) != 0) fail("cannotWrite", path_, "write failed");
}

struct WavStream::File {
  SNDFILE *sf = nullptr;
};

WavStream::WavStream(std::string path, int channels, int sampleRate)
    : path_(std::move(path)), channels_(channels), file_(std::make_unique<File>()) {
  if (channels_ < 1 || channels_ > 1024) fail("badShape", path_, "channel count out of range");
  SF_INFO info{};
  info.samplerate = sampleRate > 0 ? sampleRate : 8000;
  info.channels = channels_;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  file_->sf = sf_open(path_.c_str(), SFM_WRITE, &info);
  if (!file_->sf) fail("cannotWrite", path_, sf_strerror(nullptr));
  headerUpdatedMs_ = coarseMilliseconds();
}

WavStream::~WavStream() { close(); }

void WavStream::append(const double *interleaved, int64_t frames) {
  if (!file_->sf) fail("cannotWrite", path_, "the recording is closed");
  const size_t n = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
  pcm_.resize(n);
  for (size_t i = 0; i < n; ++i) pcm_[i] = pcm16Sample(interleaved[i]);
  if (sf_writef_short(file_->sf, pcm_.data(), frames) != frames) fail("cannotWrite", path_, "write failed");
  if (coarseMilliseconds() - headerUpdatedMs_ >= kHeaderIntervalMs) {
    // The RIFF and data chunk sizes in place, for the frames written so far.
    sf_command(file_->sf, SFC_UPDATE_HEADER_NOW, nullptr, 0);
    headerUpdatedMs_ = coarseMilliseconds();
  }
}

void WavStream::close() {
  // libsndfile completes the RIFF sizes when the file closes.
  if (file_->sf) sf_close(file_->sf);
  file_->sf = nullptr;
}

}  // namespace engine
