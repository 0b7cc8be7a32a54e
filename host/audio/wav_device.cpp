// The WAV-file device. An output writes every frame to the file in the sample type of the
// block's data (64- and 32-bit float, 8-bit unsigned, 16- and 32-bit integer), so that reading
// the file back gives exactly the samples written; an input reads the file frame by frame and
// records silence after its end.
#include <foundation/regular_file.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "device.h"
#include "text.h"

namespace tramaudio {

using devicetext::copyMessage;
using devicetext::format;
using devicetext::libraryText;

namespace {

int fileFormatOf(SampleType type) {
  switch (type) {
    case SampleType::Double: return SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
    case SampleType::Single: return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    case SampleType::UInt8: return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    case SampleType::Int16: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SampleType::Int32: return SF_FORMAT_WAV | SF_FORMAT_PCM_32;
    case SampleType::Boolean: return SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
  }
  return 0;
}

class WavDevice final : public Device {
 public:
  WavDevice(DeviceConfig config, std::string path) : Device(std::move(config)), path_(std::move(path)) {}
  ~WavDevice() override {
    if (file_) sf_close(file_);
    if (fd_ >= 0) ::close(fd_);  // the input's file, which the library leaves open
  }

  bool open(std::string &error, std::string &warning) override {
    SF_INFO info{};
    if (config_.isOutput) {
      info.samplerate = static_cast<int>(std::lround(config_.sampleRate));
      info.channels = config_.layout.deviceChannels;
      info.format = fileFormatOf(config_.type);
      file_ = sf_open(path_.c_str(), SFM_WRITE, &info);
      if (!file_) {
        error = format("Could not open the WAV file '%s' for writing: %s", path_.c_str(), libraryText(sf_strerror(nullptr)).c_str());
        return false;
      }
      if (info.samplerate != config_.sampleRate)
        warning = format("The WAV file '%s' records the sample rate %g Hz as %d Hz", path_.c_str(),
                         config_.sampleRate, info.samplerate);
      return true;
    }
    // Only a regular file is read: a pipe without a writer would block the open for good.
    std::string why;
    const int fd = foundation::openRegularFile(path_.c_str(), &why);
    if (fd < 0) {
      error = format("Could not open the WAV file '%s' for reading: %s", path_.c_str(),
                     why == "is not a regular file" ? "it is not a regular file" : why.c_str());
      return false;
    }
    file_ = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!file_) {
      ::close(fd);
      error = format("Could not open the WAV file '%s' for reading: %s", path_.c_str(), libraryText(sf_strerror(nullptr)).c_str());
      return false;
    }
    fd_ = fd;
    if (info.channels < config_.layout.deviceChannels) {
      error = format("The WAV file '%s' has %d channels, but %d are asked for", path_.c_str(), info.channels,
                     config_.layout.deviceChannels);
      return false;
    }
    config_.layout.deviceChannels = info.channels;
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    floatingFile_ = encoding == SF_FORMAT_FLOAT || encoding == SF_FORMAT_DOUBLE;
    if (info.samplerate != config_.sampleRate)
      warning = format("The WAV file '%s' has the sample rate %d Hz, not %g Hz; its samples are read as they are",
                       path_.c_str(), info.samplerate, config_.sampleRate);
    return true;
  }

  bool write(const void *data, int frames, std::string &error) override {
    if (!file_) return closed(error);
    switch (config_.type) {
      case SampleType::Double: return put<double>(data, frames, 0.0, sf_writef_double, error);
      case SampleType::Single: return put<float>(data, frames, 0.0f, sf_writef_float, error);
      case SampleType::Int16: return put<short>(data, frames, short(0), sf_writef_short, error);
      case SampleType::Int32: return put<int>(data, frames, 0, sf_writef_int, error);
      case SampleType::UInt8: case SampleType::Boolean: {
        // 8-bit WAV samples are unsigned bytes: written as they are.
        interleaved8_.resize(static_cast<size_t>(frames) * config_.layout.deviceChannels);
        interleave(static_cast<const uint8_t *>(data), frames, config_.layout, uint8_t(128), interleaved8_.data());
        const sf_count_t bytes = static_cast<sf_count_t>(interleaved8_.size());
        if (sf_write_raw(file_, interleaved8_.data(), bytes) != bytes) return failed("write", error);
        return true;
      }
    }
    return true;
  }

  bool read(void *data, int frames, std::string &error) override {
    if (!file_) return closed(error);
    const SampleType type = config_.type;
    if (floatingFile_ && (type == SampleType::Int16 || type == SampleType::Int32 || type == SampleType::UInt8)) {
      // Floating samples become integers by the device library's one convention (x * 32768 for
      // int16, saturated), not by the file library's unscaled rounding, which wraps.
      std::vector<double> wide(static_cast<size_t>(frames) * config_.layout.blockChannels());
      if (!get<double>(wide.data(), frames, sf_readf_double, error)) return false;
      fromDouble(wide.data(), wide.size(), type, data);
      return true;
    }
    switch (type) {
      case SampleType::Double: return get<double>(data, frames, sf_readf_double, error);
      case SampleType::Single: return get<float>(data, frames, sf_readf_float, error);
      case SampleType::Int16: return get<short>(data, frames, sf_readf_short, error);
      case SampleType::Int32: return get<int>(data, frames, sf_readf_int, error);
      case SampleType::UInt8: {
        std::vector<short> wide(static_cast<size_t>(frames) * config_.layout.blockChannels());
        if (!get<short>(wide.data(), frames, sf_readf_short, error)) return false;
        // 8-bit files come back as (u - 128) * 256: the exact inverse.
        for (size_t i = 0; i < wide.size(); ++i) static_cast<uint8_t *>(data)[i] = static_cast<uint8_t>((wide[i] >> 8) + 128);
        return true;
      }
      case SampleType::Boolean: {
        std::vector<double> wide(static_cast<size_t>(frames) * config_.layout.blockChannels());
        if (!get<double>(wide.data(), frames, sf_readf_double, error)) return false;
        for (size_t i = 0; i < wide.size(); ++i) static_cast<uint8_t *>(data)[i] = wide[i] != 0.0;
        return true;
      }
    }
    return true;
  }

  bool terminate(std::string &error) override {
    if (!file_) return true;
    const int status = sf_close(file_);
    file_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (status != 0) {
      error = format("Could not complete the WAV file '%s': %s", path_.c_str(), libraryText(sf_error_number(status)).c_str());
      return false;
    }
    return true;
  }

 private:
  template <class T, class Writer>
  bool put(const void *data, int frames, T silence, Writer writer, std::string &error) {
    std::vector<T> buf(static_cast<size_t>(frames) * config_.layout.deviceChannels);
    interleave(static_cast<const T *>(data), frames, config_.layout, silence, buf.data());
    if (writer(file_, buf.data(), frames) != frames) return failed("write", error);
    return true;
  }

  template <class T, class Reader>
  bool get(void *data, int frames, Reader reader, std::string &error) {
    std::vector<T> buf(static_cast<size_t>(frames) * config_.layout.deviceChannels, T(0));
    const sf_count_t got = reader(file_, buf.data(), frames);
    if (got < 0) return failed("read", error);
    deinterleave(buf.data(), frames, config_.layout, static_cast<T *>(data));
    return true;
  }

  bool failed(const char *what, std::string &error) {
    error = format("Could not %s the WAV file '%s': %s", what, path_.c_str(), libraryText(sf_strerror(file_)).c_str());
    return false;
  }
  bool closed(std::string &error) {
    error = format("The WAV file '%s' is already closed", path_.c_str());
    return false;
  }

  std::string path_;
  SNDFILE *file_ = nullptr;
  int fd_ = -1;  // an input's regular file, opened before the library reads it
  bool floatingFile_ = false;  // a file read for input holds float or double samples
  std::vector<uint8_t> interleaved8_;
};

}  // namespace

std::unique_ptr<Device> makeWavDevice(DeviceConfig config, std::string path) {
  return std::make_unique<WavDevice>(std::move(config), std::move(path));
}

}  // namespace tramaudio
