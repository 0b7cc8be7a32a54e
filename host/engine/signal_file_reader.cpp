// Signal files read as a run goes (.npy by positioned reads of the rows asked for, .wav through
// libsndfile), and the regular-file open that every signal-file reader goes through.
#include <engine/signal_file.h>
#include "signal_file_parts.h"
#include <foundation/regular_file.h>
#include <zeb.h>

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

namespace engine {
namespace {

[[noreturn]] void fail(const std::string &key, const std::string &path, const std::string &what) {
  throw zeb::HostError("dsphost:signalFile:" + key, path + ": " + what, {path, what});
}

// Rows of (rows, channels) C-order elements into column-major order.
void rowsToColumns(const unsigned char *from, int64_t rows, int64_t channels, size_t eb, unsigned char *to) {
  for (int64_t r = 0; r < rows; ++r)
    for (int64_t c = 0; c < channels; ++c)
      std::memcpy(to + static_cast<size_t>(c * rows + r) * eb, from + static_cast<size_t>(r * channels + c) * eb, eb);
}

class NpyReader final : public SignalFileReader {
 public:
  explicit NpyReader(const std::string &path) : path_(path), fd_(openSignalFileForReading(path)) {
    npy_ = readNpyLayout(fd_.get(), path);
    layout_ = npy_.array;
  }

  void read(int64_t first, int64_t rows, unsigned char *out) const override {
    const size_t eb = layout_.bytesPerElement();
    const int64_t samples = this->samples(), channels = this->channels();
    if (rows <= 0) return;
    const size_t bytes = static_cast<size_t>(rows * channels) * eb;
    if (npy_.fortranOrder || channels == 1) {
      // Each channel's rows lie together.
      for (int64_t c = 0; c < channels; ++c) {
        const uint64_t at = npy_.dataOffset + static_cast<uint64_t>(c * samples + first) * eb;
        if (!preadAll(fd_.get(), out + static_cast<size_t>(c * rows) * eb, static_cast<size_t>(rows) * eb, at))
          fail("truncated", path_, "the file no longer holds the samples its header gives");
      }
    } else {
      // The rows lie together, channel after channel in each.
      std::vector<unsigned char> inRows(bytes);
      if (!preadAll(fd_.get(), inRows.data(), bytes, npy_.dataOffset + static_cast<uint64_t>(first * channels) * eb))
        fail("truncated", path_, "the file no longer holds the samples its header gives");
      rowsToColumns(inRows.data(), rows, channels, eb, out);
    }
    normalizeNpyElements(npy_, out, bytes);
  }

 private:
  std::string path_;
  FileDescriptor fd_;
  NpyLayout npy_;
};

struct SndCloser {
  void operator()(SNDFILE *f) const { sf_close(f); }
};

class WavReader final : public SignalFileReader {
 public:
  explicit WavReader(const std::string &path) : path_(path), fd_(openSignalFileForReading(path)) {
    SF_INFO info{};
    file_.reset(sf_open_fd(fd_.get(), SFM_READ, &info, SF_FALSE));
    if (!file_) fail("cannotOpen", path, sf_strerror(nullptr));
    if (info.channels <= 0 || info.frames < 0) fail("badWav", path, "no channels");
    layout_.type = ElementType::Float64;
    layout_.shape = {info.frames, info.channels};
    // Every frame the header gives is decoded once, so that a file that cannot give them all
    // is refused before the run, not at the step that reaches the broken part.
    constexpr sf_count_t chunk = 1 << 14;
    std::vector<double> frames(static_cast<size_t>(chunk) * static_cast<size_t>(info.channels));
    for (sf_count_t done = 0; done < info.frames;) {
      const sf_count_t want = std::min(chunk, info.frames - done);
      if (sf_readf_double(file_.get(), frames.data(), want) != want) fail("truncated", path, "cannot read every frame");
      done += want;
    }
    position_ = info.frames;
  }

  void read(int64_t first, int64_t rows, unsigned char *out) const override {
    if (rows <= 0) return;
    const int64_t channels = this->channels();
    std::lock_guard lock(mutex_);
    if (position_ != first && sf_seek(file_.get(), first, SEEK_SET) != first)
      fail("truncated", path_, "the file no longer holds the samples its header gives");
    frames_.resize(static_cast<size_t>(rows * channels));
    const sf_count_t got = sf_readf_double(file_.get(), frames_.data(), rows);
    position_ = first + std::max<sf_count_t>(got, 0);
    if (got != rows) fail("truncated", path_, "the file no longer holds the samples its header gives");
    rowsToColumns(reinterpret_cast<const unsigned char *>(frames_.data()), rows, channels, sizeof(double), out);
  }

 private:
  std::string path_;
  FileDescriptor fd_;
  std::unique_ptr<SNDFILE, SndCloser> file_;
  mutable std::mutex mutex_;
  mutable int64_t position_ = 0;
  mutable std::vector<double> frames_;
};

}  // namespace

FileDescriptor &FileDescriptor::operator=(FileDescriptor &&o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.release();
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

int openSignalFileForReading(const std::string &path) {
  // Checked without opening first, for the clearer reason; the open checks again, race-free.
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!ec && status.type() != std::filesystem::file_type::regular)
    fail("notRegular", path, "not a regular file (a pipe, device, socket or folder is not read)");
  std::string why;
  const int fd = foundation::openRegularFile(path.c_str(), &why);
  if (fd >= 0) return fd;
  if (why == "is not a regular file") fail("notRegular", path, "not a regular file (a pipe, device, socket or folder is not read)");
  fail("cannotOpen", path, why);
}

bool preadAll(int fd, void *to, size_t n, uint64_t offset) {
  auto *p = static_cast<unsigned char *>(to);
  while (n > 0) {
    const ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
    offset += static_cast<uint64_t>(got);
  }
  return true;
}

std::shared_ptr<const SignalFileReader> openSignalFile(const std::string &path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".npy") return std::make_shared<NpyReader>(path);
  if (ext == ".wav") return std::make_shared<WavReader>(path);
  fail("unknownFormat", path, "signal files are .npy or .wav");
}

}  // namespace engine
