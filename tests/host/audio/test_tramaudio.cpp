// libtramaudio's file and null devices through the entry points the blocks call.
#include <process_temp_folder.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <tramaudio/entries.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Buffers {
  char error[TRAMAUDIO_MESSAGE_SIZE] = {};
  char warning[TRAMAUDIO_MESSAGE_SIZE] = {};
};

struct CreateArgs {
  std::string name = "null";
  int hostApi = -1, isOutput = 1, numChannels = 2;
  double sampleRate = 8000;
  int deviceOption = 1, bufferSize = 256, queueSize = 0, frameSize = 4, dataType = 0;
  std::vector<int> channelMap;
};

void *create(const CreateArgs &a, Buffers &b) {
  void *device = nullptr;
  libCreate(b.error, b.warning, a.name.c_str(), a.hostApi, a.isOutput, &device, a.numChannels, a.sampleRate,
            a.deviceOption, a.bufferSize, a.queueSize, a.frameSize, a.dataType,
            a.channelMap.empty() ? nullptr : a.channelMap.data());
  return device;
}

void finish(void *device, Buffers &b) {
  libTerminate(device, b.error);
  libDestroy(device, b.error, 1, 0);
}

fs::path tempFile(const std::string &name) {
  fs::path dir = testsupport::processTempFolder("tramaudio_test_");
  fs::create_directories(dir);
  return dir / name;
}

// Column-major frame of `rows` x `cols` of T, values distinct per element and step.
template <class T>
std::vector<T> frame(int rows, int cols, int step) {
  std::vector<T> v(static_cast<size_t>(rows) * cols);
  for (size_t i = 0; i < v.size(); ++i) {
    const int k = static_cast<int>(i) + 10 * step;
    if constexpr (std::is_same_v<T, uint8_t>)
      v[i] = static_cast<T>(3 + 17 * k % 250);
    else if constexpr (std::is_floating_point_v<T>)
      v[i] = static_cast<T>(0.013 * k - 0.4) / static_cast<T>(3);
    else
      v[i] = static_cast<T>((k * 2654435761u) >> (sizeof(T) == 2 ? 16 : 1)) * (k % 2 ? -1 : 1);
  }
  return v;
}

// Reads a whole WAV file as T (uint8 through its 16-bit form), interleaved.
template <class T>
std::vector<T> readWav(const fs::path &path, SF_INFO &info) {
  SNDFILE *f = sf_open(path.c_str(), SFM_READ, &info);
  EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
  if (!f) return {};
  std::vector<T> out(static_cast<size_t>(info.frames * info.channels));
  if constexpr (std::is_same_v<T, double>) sf_readf_double(f, out.data(), info.frames);
  if constexpr (std::is_same_v<T, float>) sf_readf_float(f, out.data(), info.frames);
  if constexpr (std::is_same_v<T, int16_t>) sf_readf_short(f, out.data(), info.frames);
  if constexpr (std::is_same_v<T, int32_t>) sf_readf_int(f, out.data(), info.frames);
  if constexpr (std::is_same_v<T, uint8_t>) {
    std::vector<short> wide(out.size());
    sf_readf_short(f, wide.data(), info.frames);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>((wide[i] >> 8) + 128);
  }
  sf_close(f);
  return out;
}

// Two frames (4 rows, then 3) of three columns mapped to device channels 3, 1 and 4: the file
// holds every sample exactly where the map puts it and silence in channel 2.
template <class T>
void checkWavRoundTrip(int dataType, int fileSubtype) {
  const fs::path path = tempFile("out" + std::to_string(dataType) + ".wav");
  Buffers b;
  CreateArgs a;
  a.name = "wav:" + path.string();
  a.numChannels = 3;
  a.sampleRate = 44100;
  a.dataType = dataType;
  a.channelMap = {3, 1, 4};
  void *device = create(a, b);
  ASSERT_NE(device, nullptr) << b.error;
  const std::vector<T> f0 = frame<T>(4, 3, 0), f1 = frame<T>(3, 3, 1);
  int count = -1;
  libUpdate(device, b.error, f0.data(), dataType, 4, &count);
  libUpdate(device, b.error, f1.data(), dataType, 3, nullptr);
  finish(device, b);
  ASSERT_STREQ(b.error, "");
  EXPECT_EQ(count, 0);

  SF_INFO info{};
  const std::vector<T> got = readWav<T>(path, info);
  ASSERT_EQ(info.channels, 4);
  ASSERT_EQ(info.frames, 7);
  EXPECT_EQ(info.samplerate, 44100);
  EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, fileSubtype);
  const T silence = std::is_same_v<T, uint8_t> ? T(128) : T(0);
  const int device_of[3] = {2, 0, 3};
  for (int row = 0; row < 7; ++row) {
    const std::vector<T> &src = row < 4 ? f0 : f1;
    const int rows = row < 4 ? 4 : 3, r = row < 4 ? row : row - 4;
    for (int c = 0; c < 3; ++c) EXPECT_EQ(got[row * 4 + device_of[c]], src[c * rows + r]) << row << "," << c;
    EXPECT_EQ(got[row * 4 + 1], silence);
  }
}

TEST(TramAudioWav, WritesExactlyTheSamplesOfEveryDataType) {
  checkWavRoundTrip<double>(0, SF_FORMAT_DOUBLE);
  checkWavRoundTrip<float>(1, SF_FORMAT_FLOAT);
  checkWavRoundTrip<uint8_t>(3, SF_FORMAT_PCM_U8);
  checkWavRoundTrip<int16_t>(4, SF_FORMAT_PCM_16);
  checkWavRoundTrip<int32_t>(6, SF_FORMAT_PCM_32);
}

// A 16-bit file of three channels and five frames, read in frames of 2 through the map [3 1]:
// every choice reads the same samples in its own type, and silence after the end.
TEST(TramAudioWav, ReadsAFileFrameByFrameInEveryType) {
  const fs::path path = tempFile("in.wav");
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 3;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::vector<short> samples(15);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<short>(256 * (static_cast<int>(i) - 7));
  SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  sf_writef_short(f, samples.data(), 5);
  sf_close(f);

  struct Case {
    int choice;
    double scale;  // the read value of a sample s
    double offset;
  };
  const Case cases[] = {{1, 1.0 / 256, 128}, {2, 1, 0}, {3, 65536, 0}, {4, 1.0 / 32768, 0}, {5, 1.0 / 32768, 0}, {6, 0, 0}};
  for (const Case &c : cases) {
    Buffers b;
    CreateArgs a;
    a.name = "wav:" + path.string();
    a.isOutput = 0;
    a.frameSize = 2;
    a.dataType = c.choice;
    a.channelMap = {3, 1};
    void *device = create(a, b);
    ASSERT_NE(device, nullptr) << b.error;
    EXPECT_STREQ(b.warning, "");
    for (int step = 0; step < 3; ++step) {
      double out[4] = {};
      std::vector<uint8_t> raw(4 * 8);
      libOutputs(device, b.error, raw.data(), c.choice, 2, nullptr);
      ASSERT_STREQ(b.error, "");
      for (int i = 0; i < 4; ++i) {
        switch (c.choice) {
          case 1: out[i] = reinterpret_cast<uint8_t *>(raw.data())[i]; break;
          case 2: out[i] = reinterpret_cast<int16_t *>(raw.data())[i]; break;
          case 3: out[i] = reinterpret_cast<int32_t *>(raw.data())[i]; break;
          case 4: out[i] = reinterpret_cast<float *>(raw.data())[i]; break;
          case 5: out[i] = reinterpret_cast<double *>(raw.data())[i]; break;
          case 6: out[i] = raw[i]; break;
        }
      }
      for (int col = 0; col < 2; ++col)
        for (int r = 0; r < 2; ++r) {
          const int fileFrame = 2 * step + r, channel = col == 0 ? 2 : 0;
          const double s = fileFrame < 5 ? samples[fileFrame * 3 + channel] : 0;
          const double expected = c.choice == 6 ? (s != 0) : s * c.scale + c.offset;
          EXPECT_EQ(out[col * 2 + r], expected) << "choice " << c.choice << " step " << step;
        }
    }
    finish(device, b);
    EXPECT_STREQ(b.error, "");
  }
}

TEST(TramAudioWav, WarnsWhenTheFileRateDiffers) {
  Buffers b;
  CreateArgs a;
  const fs::path path = tempFile("rate.wav");
  a.name = "wav:" + path.string();
  void *device = create(a, b);  // written at 8000 Hz
  finish(device, b);
  a.isOutput = 0;
  a.dataType = 5;
  a.sampleRate = 44100;
  device = create(a, b);
  ASSERT_NE(device, nullptr) << b.error;
  EXPECT_NE(std::string(b.warning).find("8000 Hz"), std::string::npos) << b.warning;
  finish(device, b);
}

TEST(TramAudioNull, DiscardsOutputAndRecordsSilence) {
  Buffers b;
  CreateArgs a;
  void *out = create(a, b);
  ASSERT_NE(out, nullptr) << b.error;
  const std::vector<double> x = frame<double>(4, 2, 0);
  libUpdate(out, b.error, x.data(), 0, 4, nullptr);
  libUpdate(out, b.error, x.data(), 0, 0, nullptr);  // an empty frame of a variable-size input
  finish(out, b);
  EXPECT_STREQ(b.error, "");

  a.isOutput = 0;
  a.dataType = 1;  // uint8: silence is 128
  void *in = create(a, b);
  uint8_t got[8] = {};
  libOutputs(in, b.error, got, 1, 4, nullptr);
  EXPECT_STREQ(b.error, "");
  for (uint8_t g : got) EXPECT_EQ(g, 128);
  finish(in, b);
}

// Refusals at create: each leaves no device and a message that names the fault.
TEST(TramAudioCreate, RefusesBadArgumentsClearly) {
  struct Case {
    const char *what;
    void (*change)(CreateArgs &);
    const char *expected;
  };
  const Case cases[] = {
      {"name of 512 characters", [](CreateArgs &a) { a.name = std::string(512, 'n'); }, "longer than 511"},
      {"empty name", [](CreateArgs &a) { a.name = ""; }, "is empty"},
      {"map entry 0", [](CreateArgs &a) { a.channelMap = {1, 0}; }, "entry 2 is 0"},
      {"map repeats", [](CreateArgs &a) { a.channelMap = {2, 2}; }, "repeats the device channel 2"},
      {"map beyond 256", [](CreateArgs &a) { a.channelMap = {1, 257}; }, "entry 2 is 257"},
      {"output type 2", [](CreateArgs &a) { a.dataType = 2; }, "output data type 2"},
      {"input choice 0", [](CreateArgs &a) { a.isOutput = 0, a.dataType = 0; }, "input data type 0"},
      {"no channels", [](CreateArgs &a) { a.numChannels = 0; }, "channel count 0"},
      {"rate 0", [](CreateArgs &a) { a.sampleRate = 0; }, "sample rate 0"},
      {"device option 7", [](CreateArgs &a) { a.deviceOption = 7; }, "device option 7"},
      {"buffer 65537", [](CreateArgs &a) { a.bufferSize = 65537; }, "buffer size 65537"},
      {"queue -1", [](CreateArgs &a) { a.queueSize = -1; }, "queue size -1"},
      {"missing input file", [](CreateArgs &a) { a.isOutput = 0, a.dataType = 5, a.name = "wav:/nonexistent/x.wav"; },
       "Could not open the WAV file '/nonexistent/x.wav' for reading"},
      {"unwritable output file", [](CreateArgs &a) { a.name = "wav:/nonexistent/x.wav"; }, "for writing"},
  };
  for (const Case &c : cases) {
    Buffers b;
    CreateArgs a;
    c.change(a);
    void *device = create(a, b);
    EXPECT_EQ(device, nullptr) << c.what;
    EXPECT_NE(std::string(b.error).find(c.expected), std::string::npos) << c.what << ": " << b.error;
  }
}

TEST(TramAudioCalls, RefuseFramesThatDoNotFitTheDevice) {
  Buffers b;
  CreateArgs a;
  void *device = create(a, b);
  const std::vector<double> x(16);
  struct Case {
    int dataType, rows;
    const char *expected;
  };
  const Case cases[] = {{1, 4, "differs from the double"}, {0, 5, "outside 0 to 4"}, {0, -1, "outside 0 to 4"}};
  for (const Case &c : cases) {
    b.error[0] = 0;
    libUpdate(device, b.error, x.data(), c.dataType, c.rows, nullptr);
    EXPECT_NE(std::string(b.error).find(c.expected), std::string::npos) << b.error;
  }
  b.error[0] = 0;
  double in[8];
  libOutputs(device, b.error, in, 0, 4, nullptr);
  EXPECT_NE(std::string(b.error).find("is an output"), std::string::npos) << b.error;
  finish(device, b);

  // A pointer the library did not hand out, and one it has destroyed, are refused.
  int bogus = 0;
  for (void *p : {static_cast<void *>(&bogus), device}) {
    b.error[0] = 0;
    libUpdate(p, b.error, x.data(), 0, 4, nullptr);
    EXPECT_STREQ(b.error, "Unknown audio device object");
  }
}

// The test setting makes one entry fail with a chosen text, cut to the caller's buffer.
TEST(TramAudioCalls, InjectedFailureIsBoundedAndTerminated) {
  Buffers b;
  CreateArgs a;
  void *device = create(a, b);
  const std::string longText(3000, 'x');
  setenv("TRAMAUDIO_FAIL", ("libUpdate:" + longText).c_str(), 1);
  std::vector<char> error(TRAMAUDIO_MESSAGE_SIZE + 16, '#');
  const double x[8] = {};
  libUpdate(device, error.data(), x, 0, 4, nullptr);
  unsetenv("TRAMAUDIO_FAIL");
  EXPECT_EQ(std::strlen(error.data()), TRAMAUDIO_MESSAGE_SIZE - 1u);
  EXPECT_EQ(error[TRAMAUDIO_MESSAGE_SIZE], '#');  // nothing written past the buffer
  finish(device, b);
  EXPECT_STREQ(b.error, "");
}

}  // namespace
