// To Audio Device in models: every data type written exactly to a WAV file by both flavours, the
// count output and channel map, the settings the library receives, and the errors with the
// library's text.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <zeb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio_models.h"

namespace {

using namespace audiotest;

// The dialog of either flavour, from the settings both share and a few of each.
struct OutDialog {
  std::string device = "null";
  bool inherit = true;
  double rate = 8000;
  bool defaultMap = true;
  std::string map = "[1, 2]";
  bool count = false;
  // Number-of-buffers flavour.
  double bufferSize = 256, numBuffers = 2;
  bool bufferFromDialog = false;
  // Queue-duration flavour.
  bool automatic = true;
  double queueSeconds = 0;

  std::string parameters(const std::string &deliverable) const {
    const std::string common = quoted(device) + ", " + (inherit ? "1" : "0") + ", " + std::to_string(rate) + ", 1, ";
    const std::string mapping = std::string(defaultMap ? "1" : "0") + ", " + map + ", " + (count ? "1" : "0");
    if (deliverable == "aud_audioout")
      return common + std::to_string(bufferSize) + ", " + std::to_string(numBuffers) + ", " + mapping + ", 0, " +
             (bufferFromDialog ? "1" : "0");
    return common + (automatic ? "1" : "0") + ", " + std::to_string(bufferSize) + ", " + std::to_string(queueSeconds) +
           ", " + mapping;
  }
};

// A model: an inline signal (rows samples, columns channels) in frames of `frame` every
// `period` seconds, into the block; the count output, when shown, into a sink.
std::string model(const std::string &deliverable, const OutDialog &d, const std::string &signal, int frame,
                  double period, int steps) {
  std::string m = R"({"steps": )" + std::to_string(steps) + R"(, "blocks": [
      {"name": "x", "source": "signal", "value": )" + signal +
                  R"(, "samples_per_frame": )" + std::to_string(frame) + R"(, "period": )" + std::to_string(period) +
                  R"(},
      {"name": "play", "deliverable": ")" + deliverable + R"(", "parameters": [)" + d.parameters(deliverable) + "]}";
  if (d.count) m += R"(, {"name": "n", "sink": "npy"})";
  m += R"(], "lines": [{"from": "x", "to": "play"})";
  if (d.count) m += R"(, {"from": "play", "to": "n"})";
  return m + "]}";
}

// A double as JSON text that reads back as the same double.
std::string exact(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

struct TypeCase {
  const char *className;
  int subtype;
};

// 8 frames of 4 samples in 2 channels of every input type: the file holds them exactly.
TEST(AudioOutModel, WritesEveryDataTypeExactlyInBothFlavours) {
  const TypeCase types[] = {{"double", SF_FORMAT_DOUBLE}, {"single", SF_FORMAT_FLOAT}, {"uint8", SF_FORMAT_PCM_U8},
                            {"int16", SF_FORMAT_PCM_16}, {"int32", SF_FORMAT_PCM_32}};
  for (const char *deliverable : {"aud_audioout", "blk_audioout"}) {
    for (const TypeCase &t : types) {
      const bool isFloat = std::string(t.className) == "double" || std::string(t.className) == "single";
      std::vector<double> values;
      std::string rows;
      for (int i = 0; i < 32; ++i) {
        const double a = isFloat ? (i - 16) / 17.0 : std::string(t.className) == "uint8" ? 7 * i : 1000 * i - 15000;
        const double b = isFloat ? 0.25 - i / 64.0 : std::string(t.className) == "uint8" ? 255 - 3 * i : -777 * i;
        values.push_back(a);
        values.push_back(b);
        rows += std::string(i ? ", " : "") + "[" + exact(a) + ", " + exact(b) + "]";
      }
      const fs::path file = testFolder() / (std::string(deliverable) + "_" + t.className + ".wav");
      OutDialog d;
      d.device = "wav:" + file.string();
      const std::string signal = std::string(R"({"class": ")") + t.className + R"(", "value": [)" + rows + "]}";
      const Outcome o = run(model(deliverable, d, signal, 4, 4 / 8000.0, 8));
      ASSERT_TRUE(o.ok) << deliverable << " " << t.className << ": " << o.id;

      SF_INFO info{};
      SNDFILE *f = sf_open(file.c_str(), SFM_READ, &info);
      ASSERT_NE(f, nullptr) << file;
      EXPECT_EQ(info.channels, 2);
      EXPECT_EQ(info.samplerate, 8000);
      EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, t.subtype);
      ASSERT_EQ(info.frames, 32);
      std::vector<double> got(64);
      // Read as the type was written (8-bit through its 16-bit form).
      if (isFloat) {
        sf_command(f, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
        sf_readf_double(f, got.data(), 32);
      } else {
        std::vector<int> ints(64);
        sf_readf_int(f, ints.data(), 32);
        for (size_t i = 0; i < 64; ++i)
          got[i] = t.subtype == SF_FORMAT_PCM_U8 ? (ints[i] >> 24) + 128 : t.subtype == SF_FORMAT_PCM_16 ? ints[i] >> 16 : ints[i];
      }
      sf_close(f);
      for (size_t i = 0; i < 64; ++i) {
        const double expected = std::string(t.className) == "single" ? static_cast<float>(values[i]) : values[i];
        ASSERT_EQ(got[i], expected) << deliverable << " " << t.className << " element " << i;
      }
    }
  }
}

// The map [2 1] swaps the channels in the file; the count output shows the library's count (0).
TEST(AudioOutModel, ChannelMapAndCountOutput) {
  const fs::path file = testFolder() / "mapped.wav";
  OutDialog d;
  d.device = "wav:" + file.string();
  d.defaultMap = false;
  d.map = "[2, 1]";
  d.count = true;
  const Outcome o = run(model("blk_audioout", d, "[[1, 10], [2, 20], [3, 30], [4, 40]]", 2, 2 / 8000.0, 2));
  ASSERT_TRUE(o.ok) << o.id;
  ASSERT_EQ(o.sinks.size(), 1u);
  EXPECT_EQ(o.sinks[0].signal.numberOfElements(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(o.sinks[0].signal.valueAt(i), 0.0);
  SF_INFO info{};
  SNDFILE *f = sf_open(file.c_str(), SFM_READ, &info);
  ASSERT_NE(f, nullptr);
  std::vector<double> got(8);
  sf_command(f, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
  sf_readf_double(f, got.data(), 4);
  sf_close(f);
  EXPECT_EQ(got, (std::vector<double>{10, 1, 20, 2, 30, 3, 40, 4}));
}

// What the library receives at create: the rate, buffer and queue sizes as the dialog and the
// input's frames give them, and the host API.
TEST(AudioOutModel, RateBufferAndQueueSizesReachTheLibrary) {
  struct Case {
    const char *what;
    const char *deliverable;
    OutDialog dialog;
    int frame;
    double period;
    const char *rate, *buffer, *queue;
  };
  auto with = [](auto change) {
    OutDialog d;
    change(d);
    return d;
  };
  const Case cases[] = {
      {"inherited 512 samples every 0.0116 s", "aud_audioout", with([](OutDialog &) {}), 512, 0.0116, "44138", "512", "0"},
      {"three buffers of the frame", "aud_audioout", with([](OutDialog &d) { d.numBuffers = 3; }), 512, 0.0116, "44138",
       "512", "1536"},
      {"buffer of 65536 at 32768 Hz", "aud_audioout",
       with([](OutDialog &d) { d.inherit = false, d.rate = 32768, d.bufferFromDialog = true, d.bufferSize = 65536; }), 64,
       1, "32768", "65536", "0"},
      {"automatic buffer at 44100 Hz, 0.5 s", "blk_audioout",
       with([](OutDialog &d) { d.inherit = false, d.rate = 44100, d.queueSeconds = 0.5; }), 1024, 1024 / 44100.0,
       "44100", "4096", "22050"},
      {"automatic buffer at 44100 Hz, no duration", "blk_audioout",
       with([](OutDialog &d) { d.inherit = false, d.rate = 44100; }), 1024, 1024 / 44100.0, "44100", "4096", "4096"},
      {"frame equal to buffer, no duration", "blk_audioout",
       with([](OutDialog &d) { d.inherit = false, d.rate = 44100, d.automatic = false, d.bufferSize = 1024; }), 1024,
       1024 / 44100.0, "44100", "1024", "0"},
      {"automatic buffer at 8000 Hz", "blk_audioout", with([](OutDialog &d) { d.inherit = false, d.rate = 8000; }), 64,
       1, "8000", "512", "512"},
  };
  const fs::path log = testFolder() / "calls.log";
  setenv("TRAMAUDIO_LOG", log.c_str(), 1);
  for (const Case &c : cases) {
    std::string signal = "[";
    for (int i = 0; i < c.frame; ++i) signal += std::string(i ? ", " : "") + "[0.5]";
    const Outcome o = run(model(c.deliverable, c.dialog, signal + "]", c.frame, c.period, 1));
    ASSERT_TRUE(o.ok) << c.what << ": " << o.id;
    auto args = lastCreate(log);
    EXPECT_EQ(std::stod(args["sampleRate"]), std::stod(c.rate)) << c.what;
    EXPECT_EQ(args["bufferSize"], c.buffer) << c.what;
    EXPECT_EQ(args["queueSize"], c.queue) << c.what;
    EXPECT_EQ(args["frameSize"], std::to_string(c.frame)) << c.what;
    EXPECT_EQ(args["isOutput"], "1");
    EXPECT_EQ(args["channelMap"], "null");
    EXPECT_EQ(args["warningText"], "given");
  }
  // The queue-duration flavour asks the host for its audio host API (2.9 becomes 2); the other
  // takes parameter 9.
  zeb::registerOrvaneFunction("dspAudioDeviceInfo", [](int, qyArray *plhs[], int, qyArray *[]) {
    plhs[0] = qyCreateDoubleScalar(2.9);
    return 0;
  });
  run(model("blk_audioout", OutDialog{}, "[[0.5]]", 1, 1 / 8000.0, 1));
  EXPECT_EQ(lastCreate(log)["hostApi"], "2");
  run(model("aud_audioout", OutDialog{}, "[[0.5]]", 1, 1 / 8000.0, 1));
  EXPECT_EQ(lastCreate(log)["hostApi"], "0");
  zeb::registerOrvaneFunction("dspAudioDeviceInfo", [](int, qyArray *[], int, qyArray *[]) { return 1; });
  run(model("blk_audioout", OutDialog{}, "[[0.5]]", 1, 1 / 8000.0, 1));
  EXPECT_EQ(lastCreate(log)["hostApi"], "-1");
  unsetenv("TRAMAUDIO_LOG");
}

// Errors: each the block's message id with the library's text as its second argument.
TEST(AudioOutModel, LibraryFailuresBecomeTheBlocksErrors) {
  struct Case {
    const char *what;
    const char *injected;  // TRAMAUDIO_FAIL, or null
    std::string device;
    const char *id;
    std::string text;
  };
  const std::string longName(600, 'q');
  const Case cases[] = {
      {"file that cannot be written", nullptr, "wav:/nonexistent/out.wav", "dsp:block:toAudioDeviceCreate",
       "Could not open the WAV file '/nonexistent/out.wav' for writing"},
      {"failing write", "libUpdate:the device went away", "null", "dsp:block:toAudioDeviceUpdate",
       "the device went away"},
      {"failing terminate", "libTerminate:could not drain", "null", "dsp:block:toAudioDeviceTerminate",
       "could not drain"},
      {"failing create", "libCreate:no such card", "null", "dsp:block:toAudioDeviceCreate", "no such card"},
      // A name longer than the settings record: its first 511 characters reach the library.
      {"name of 600 characters", nullptr, longName, "dsp:block:toAudioDeviceCreate",
       "device '" + longName.substr(0, 511) + "'"},
  };
  for (const Case &c : cases) {
    if (c.injected) setenv("TRAMAUDIO_FAIL", c.injected, 1);
    OutDialog d;
    d.device = c.device;
    const Outcome o = run(model("aud_audioout", d, "[[0.1, 0.2], [0.3, 0.4]]", 1, 1 / 8000.0, 2));
    unsetenv("TRAMAUDIO_FAIL");
    EXPECT_FALSE(o.ok) << c.what;
    EXPECT_EQ(o.id, c.id) << c.what;
    ASSERT_EQ(o.args.size(), 2u) << c.what;
    EXPECT_EQ(o.args[0], "m/play");
    EXPECT_NE(o.args[1].find(c.text), std::string::npos) << c.what << ": " << o.args[1];
    if (c.text.size() > 511) {
      EXPECT_EQ(o.args[1].find(longName.substr(0, 512)), std::string::npos);
    }
  }
}

// A complex signal has no samples to play: propagation refuses it at the input's complexity, and
// no file is written (its real and imaginary parts were written as if they were samples).
TEST(AudioOutModel, RefusesAComplexInput) {
  for (const char *deliverable : {"aud_audioout", "blk_audioout"}) {
    const fs::path file = testFolder() / (std::string(deliverable) + "_complex.wav");
    OutDialog d;
    d.device = "wav:" + file.string();
    const std::string signal = R"({"real": [[1, 10], [2, 20]], "imag": [[100, 1000], [200, 2000]]})";
    const Outcome o = run(model(deliverable, d, signal, 2, 2 / 8000.0, 1));
    EXPECT_FALSE(o.ok) << deliverable;
    EXPECT_EQ(o.id, "dsphost:engine:portMismatch") << deliverable;
    EXPECT_NE(std::find(o.args.begin(), o.args.end(), "complexity"), o.args.end()) << deliverable;
    EXPECT_FALSE(fs::exists(file)) << deliverable;
  }
}

// Refusals of the dialog and the ports: one message id each.
TEST(AudioOutModel, RefusesBadDialogsAndInputs) {
  struct Case {
    const char *what;
    const char *deliverable;
    void (*change)(OutDialog &);
    std::string signal;
    int frame;
    const char *id;
  };
  const std::string row = "[0" + [] {
    std::string s;
    for (int i = 1; i < 256; ++i) s += ", 0";
    return s;
  }() + "]";
  const std::string wide = "[" + row + ", " + row + "]";
  const Case cases[] = {
      {"numeric device name", "aud_audioout", [](OutDialog &d) { d.device = ""; }, "[1, 2]", 1, "dsp:block:deviceNameEmpty"},
      {"repeated map entry", "aud_audioout", [](OutDialog &d) { d.defaultMap = false, d.map = "[1, 2, 2]"; }, "[1, 2]", 1,
       "dsp:block:nonUniqueEntriesChannelMap"},
      {"map of 3 for 2 channels", "blk_audioout", [](OutDialog &d) { d.defaultMap = false, d.map = "[1, 2, 3]"; },
       "[[1, 2]]", 1, "dsp:block:numOutputChannelsChannelMapMismatch"},
      {"int8 input", "aud_audioout", [](OutDialog &) {}, R"({"class": "int8", "value": [1, 2]})", 1,
       "dsp:block:inputNotU8I16I32FlDataType"},
      {"256 channels", "blk_audioout", [](OutDialog &) {}, wide, 2, "dsp:block:numChansGT255"},
      {"frame above twice the rate", "aud_audioout", [](OutDialog &d) { d.inherit = false, d.rate = 1; }, "[[1], [2], [3]]", 3,
       "dsp:block:bufferSizeInputWrongVal"},
      {"buffer above twice the rate", "blk_audioout",
       [](OutDialog &d) { d.inherit = false, d.rate = 100, d.automatic = false, d.bufferSize = 201; }, "[[1]]", 1,
       "dsp:block:bufferSizeWrongVal"},
      {"rate above a million", "blk_audioout", [](OutDialog &d) { d.inherit = false, d.rate = 1000001; }, "[[1]]", 1,
       "dsphost:param:outOfRange"},
      {"buffer 65537", "aud_audioout", [](OutDialog &d) { d.bufferSize = 65537; }, "[[1]]", 1, "dsphost:param:outOfRange"},
  };
  for (const Case &c : cases) {
    OutDialog d;
    c.change(d);
    std::string m = model(c.deliverable, d, c.signal, c.frame, c.frame / 8000.0, 1);
    if (std::string(c.what) == "numeric device name") m.replace(m.find("\"\""), 2, "7");
    const Outcome o = run(m);
    EXPECT_EQ(o.id, c.id) << c.what;
  }  // Accepted corners: 255 channels; with the automatic buffer size the dialog's buffer size is
  // neither checked nor used.
  const std::string row255 = row.substr(0, row.size() - 4) + "]";
  EXPECT_TRUE(run(model("blk_audioout", OutDialog{}, "[" + row255 + ", " + row255 + "]", 2, 2 / 8000.0, 1)).ok);
  OutDialog automatic;
  automatic.bufferSize = 0;
  EXPECT_TRUE(run(model("blk_audioout", automatic, "[[1]]", 1, 1 / 8000.0, 1)).ok);
}

}  // namespace
