// .wav signal files through libsndfile, and the choice of reader by file extension.
#include <engine/signal_file.h>
#include "signal_file_parts.h"
#include <zeb.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

namespace engine {
namespace {

[[noreturn]] void fail(const std::string &key, const std::string &path, const std::string &what) {
  throw zeb::HostError("dsphost:signalFile:" + key, path + ": " + what, {path, what});
}

struct SndCloser {
  void operator()(SNDFILE *f) const { sf_close(f); }
};

// A .wav file open for reading, only when it is a regular file; the library reads from the
// descriptor, which the file keeps.
struct WavInput {
  FileDescriptor fd;
  std::unique_ptr<SNDFILE, SndCloser> file;
  SF_INFO info{};

  explicit WavInput(const std::string &path) : fd(openSignalFileForReading(path)) {
    file.reset(sf_open_fd(fd.get(), SFM_READ, &info, SF_FALSE));
    if (!file) fail("cannotOpen", path, sf_strerror(nullptr));
  }
};

// Interleaved frames (frame-major) into column-major (frames, channels).
std::vector<unsigned char> toColumnMajor(const std::vector<double> &inter, int64_t frames, int channels) {
  std::vector<unsigned char> out(inter.size() * sizeof(double));
  double *d = reinterpret_cast<double *>(out.data());
  for (int64_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) d[c * frames + f] = inter[f * channels + c];
  return out;
}

}  // namespace

short pcm16Sample(double x) {
  const double scaled = x * 32768.0;
  return static_cast<short>(std::isnan(scaled) ? 0.0 : std::clamp(std::round(scaled), -32768.0, 32767.0));
}

NumericArray readWav(const std::string &path, int *sampleRate) {
  WavInput in(path);
  const SF_INFO &info = in.info;
  const auto &file = in.file;
  if (info.channels <= 0 || info.frames < 0) fail("badWav", path, "no channels");
  const int64_t limit = std::numeric_limits<int32_t>::max();
  if (info.frames > limit / info.channels) fail("tooLarge", path, "too many samples");
  std::vector<double> inter(static_cast<size_t>(info.frames * info.channels));
  const sf_count_t got = sf_readf_double(file.get(), inter.data(), info.frames);
  if (got != info.frames) fail("truncated", path, "cannot read every frame");
  NumericArray a;
  a.type = ElementType::Float64;
  a.shape = {info.frames, info.channels};
  a.data = toColumnMajor(inter, info.frames, info.channels);
  if (sampleRate) *sampleRate = info.samplerate;
  return a;
}

WavHeader readWavHeader(const std::string &path) {
  const WavInput in(path);
  const SF_INFO &info = in.info;
  WavHeader h;
  h.frames = info.frames;
  h.channels = info.channels;
  h.sampleRate = info.samplerate;
  switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_DOUBLE: h.sampleType = "double"; break;
    case SF_FORMAT_FLOAT: h.sampleType = "single"; break;
    case SF_FORMAT_PCM_U8: h.sampleType = "uint8"; break;
    case SF_FORMAT_PCM_16: h.sampleType = "int16"; break;
    case SF_FORMAT_PCM_32: h.sampleType = "int32"; break;
    default: break;
  }
  return h;
}

void writeWav(const std::string &path, const NumericArray &a, int sampleRate) {
  if (a.complex) fail("unsupportedType", path, "complex data cannot be written to .wav");
  if (a.shape.size() > 2) fail("badShape", path, "a .wav file holds (frames, channels)");
  const int64_t frames = a.shape.empty() ? 1 : a.shape[0];
  const int64_t channels = a.shape.size() == 2 ? a.shape[1] : 1;
  if (channels < 1 || channels > 1024) fail("badShape", path, "channel count out of range");
  SF_INFO info{};
  info.samplerate = sampleRate > 0 ? sampleRate : 8000;
  info.channels = static_cast<int>(channels);
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::unique_ptr<SNDFILE, SndCloser> file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file) fail("cannotWrite", path, sf_strerror(nullptr));
  // Samples scale by 32768 both ways (reading divides by 32768), so k / 32768 round-trips exactly.
  std::vector<short> inter(static_cast<size_t>(frames * channels));
  for (int64_t f = 0; f < frames; ++f)
    for (int64_t c = 0; c < channels; ++c) {
      inter[f * channels + c] = pcm16Sample(a.valueAt(c * frames + f));
    }
  if (sf_writef_short(file.get(), inter.data(), frames) != frames)
    fail("cannotWrite", path, "write failed");
}

NumericArray readSignalFile(const std::string &path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".npy") return readNpy(path);
  if (ext == ".wav") return readWav(path);
  fail("unknownFormat", path, "signal files are .npy or .wav");
}

}  // namespace engine
