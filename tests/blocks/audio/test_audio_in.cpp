// From Audio Device in models: a WAV file read frame by frame in the chosen type and channel
// order, the sizes the library receives, and the channel-map and library errors.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio_models.h"

namespace {

using namespace audiotest;

struct InDialog {
  std::string device = "null";
  int channels = 2;
  double rate = 8000;
  bool automatic = false;
  int bufferSize = 4;
  double queueSeconds = 0;
  int frame = 4;
  int choice = 5;
  bool defaultChannels = true;
  std::string map = "[]";
  bool count = false;

  std::string json() const {
    return R"({"name": "rec", "deliverable": "blk_audioin", "parameters": [)" + quoted(device) + ", " +
           std::to_string(channels) + ", " + std::to_string(rate) + ", 1, " + (automatic ? "1" : "0") + ", " +
           std::to_string(bufferSize) + ", " + std::to_string(queueSeconds) + ", " + std::to_string(frame) + ", " +
           std::to_string(choice) + ", " + (defaultChannels ? "1" : "0") + ", " + map + ", " + (count ? "1" : "0") +
           ", 1]}";
  }
};

std::string model(const InDialog &d, int steps) {
  std::string m = R"({"steps": )" + std::to_string(steps) + R"(, "blocks": [)" + d.json() +
                  R"(, {"name": "y", "sink": "npy"})";
  if (d.count) m += R"(, {"name": "n", "sink": "npy"})";
  m += R"(], "lines": [{"from": "rec", "to": "y"})";
  if (d.count) m += R"(, {"from": "rec:2", "to": "n"})";
  return m + "]}";
}

// A 16-bit file of 3 channels and 10 frames: sample (frame i, channel c) = 100 * (i + 1) + c.
fs::path writeFile() {
  const fs::path path = testFolder() / "in.wav";
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 3;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::vector<short> s(30);
  for (int i = 0; i < 10; ++i)
    for (int c = 0; c < 3; ++c) s[i * 3 + c] = static_cast<short>(100 * (i + 1) + c);
  SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
  sf_writef_short(f, s.data(), 10);
  sf_close(f);
  return path;
}

// Three steps of frames of 4 through the map [3 1], as int16: the output holds the file's
// samples in order, then silence after its end.
TEST(AudioInModel, ReadsAWavFileFrameByFrame) {
  struct Case {
    int choice;
    double scale;
  };
  for (const Case c : {Case{2, 1.0}, Case{5, 1.0 / 32768}}) {
    InDialog d;
    d.device = "wav:" + writeFile().string();
    d.defaultChannels = false;
    d.map = "[3, 1]";
    d.choice = c.choice;
    d.count = true;
    const Outcome o = run(model(d, 3));
    ASSERT_TRUE(o.ok) << o.id << (o.args.empty() ? "" : " " + o.args.back());
    ASSERT_EQ(o.sinks.size(), 2u);
    const engine::NumericArray &y = o.sinks[0].name == "y" ? o.sinks[0].signal : o.sinks[1].signal;
    ASSERT_EQ(y.shape, (std::vector<int64_t>{12, 2}));
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(y.valueAt(i), i < 10 ? (100 * (i + 1) + 2) * c.scale : 0) << i;
      EXPECT_EQ(y.valueAt(12 + i), i < 10 ? (100 * (i + 1)) * c.scale : 0) << i;
    }
  }
}

// A floating-point file read as int16 follows the device library's one convention (the inverse
// of int16 to double as x / 32768): scaled by 32768, rounded and saturated, never wrapped.
TEST(AudioInModel, FloatingFileReadAsInt16IsScaledAndSaturated) {
  const fs::path path = testFolder() / "float_in.wav";
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  const std::vector<float> s = {0.99f, 1e6f, -0.5f, -2.0f};
  SNDFILE *f = sf_open(path.c_str(), SFM_WRITE, &info);
  ASSERT_NE(f, nullptr);
  sf_writef_float(f, s.data(), 4);
  sf_close(f);
  InDialog d;
  d.device = "wav:" + path.string();
  d.channels = 1;
  d.choice = 2;
  const Outcome o = run(model(d, 1));
  ASSERT_TRUE(o.ok) << o.id << (o.args.empty() ? "" : " " + o.args.back());
  const engine::NumericArray &y = o.sinks[0].signal;
  ASSERT_EQ(y.shape, (std::vector<int64_t>{4, 1}));
  const double expected[] = {32440, 32767, -16384, -32768};  // 0.99 * 32768 = 32440.32
  for (int i = 0; i < 4; ++i) EXPECT_EQ(y.valueAt(i), expected[i]) << i;
}

TEST(AudioInModel, RateBufferAndQueueSizesReachTheLibrary) {
  struct Case {
    double rate;
    bool automatic;
    int buffer, frame;
    double seconds;
    const char *bufferArg, *queueArg;
  };
  const Case cases[] = {{44100, true, 1, 1024, 0.5, "4096", "22050"}, {48000, true, 1, 1024, 0, "4096", "4096"},
                        {96000, true, 1, 256, 0, "8192", "8192"},    {8000, false, 1024, 256, 0, "1024", "1024"},
                        {8000, false, 1024, 1024, 0, "1024", "0"},   {44100, false, 1024, 1024, 0.5, "1024", "22050"}};
  const fs::path log = testFolder() / "calls.log";
  setenv("TRAMAUDIO_LOG", log.c_str(), 1);
  for (const Case &c : cases) {
    InDialog d;
    d.rate = c.rate;
    d.automatic = c.automatic;
    d.bufferSize = c.buffer;
    d.frame = c.frame;
    d.queueSeconds = c.seconds;
    d.defaultChannels = false;
    d.map = "[2, 1]";
    const Outcome o = run(model(d, 1));
    ASSERT_TRUE(o.ok) << o.id;
    auto args = lastCreate(log);
    EXPECT_EQ(args["bufferSize"], c.bufferArg) << c.rate;
    EXPECT_EQ(args["queueSize"], c.queueArg) << c.rate;
    EXPECT_EQ(args["isOutput"], "0");
    EXPECT_EQ(args["dataType"], "5");
    EXPECT_EQ(args["channelMap"], "2,1");
  }
  // With the default channels the map is neither checked nor passed.
  InDialog d;
  d.map = "[1, 1]";
  ASSERT_TRUE(run(model(d, 1)).ok);
  EXPECT_EQ(lastCreate(log)["channelMap"], "null");
  EXPECT_EQ(lastCreate(log)["numChannels"], "2");
  unsetenv("TRAMAUDIO_LOG");
}

TEST(AudioInModel, ChannelMapAndLibraryErrors) {
  struct Case {
    const char *what;
    void (*change)(InDialog &);
    const char *injected;
    const char *id;
    const char *text;
  };
  const Case cases[] = {
      {"empty map", [](InDialog &d) { d.defaultChannels = false; }, nullptr, "dsp:block:emptyChannelMap", nullptr},
      {"repeated map entry", [](InDialog &d) { d.defaultChannels = false, d.map = "[1, 1]"; }, nullptr,
       "dsp:block:nonUniqueEntriesChannelMap", nullptr},
      {"missing file", [](InDialog &d) { d.device = "wav:/nonexistent/in.wav"; }, nullptr,
       "dsp:block:fromAudioDeviceCreate", "Could not open the WAV file '/nonexistent/in.wav' for reading"},
      {"file with too few channels", [](InDialog &d) { d.device = "wav:" + writeFile().string(), d.channels = 4; },
       nullptr, "dsp:block:fromAudioDeviceCreate", "has 3 channels, but 4 are asked for"},
      {"failing read", [](InDialog &) {}, "libOutputs:overrun", "dsp:block:fromAudioDeviceOutput", "overrun"},
      {"failing terminate", [](InDialog &) {}, "libTerminate:stuck", "dsp:block:fromAudioDeviceTerminate", "stuck"},
      {"channels above 256", [](InDialog &d) { d.channels = 257; }, nullptr, "dsphost:param:outOfRange", nullptr},
      {"data type choice 7", [](InDialog &d) { d.choice = 7; }, nullptr, "dsphost:param:invalidPopup", nullptr},
  };
  for (const Case &c : cases) {
    InDialog d;
    c.change(d);
    if (c.injected) setenv("TRAMAUDIO_FAIL", c.injected, 1);
    const Outcome o = run(model(d, 2));
    unsetenv("TRAMAUDIO_FAIL");
    EXPECT_EQ(o.id, c.id) << c.what;
    if (c.text) {
      ASSERT_EQ(o.args.size(), 2u) << c.what;
      EXPECT_NE(o.args[1].find(c.text), std::string::npos) << c.what << ": " << o.args[1];
    }
  }
}

// The input's sample time is the frame over the rate: 1024 samples at 44100 Hz.
TEST(AudioInModel, SampleTimeIsTheFrameOverTheRate) {
  InDialog d;
  d.rate = 44100;
  d.frame = 1024;
  d.bufferSize = 1024;
  engine::Simulation sim(engine::parseModel(model(d, 1), testFolder().string(), "m"));
  sim.compile();
  EXPECT_EQ(sim.basePeriod(), 1024 / 44100.0);
  EXPECT_EQ(sim.basePeriod(), 0.023219954648526078);
}

}  // namespace
