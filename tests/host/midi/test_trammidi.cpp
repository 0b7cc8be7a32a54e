// libtrammidi through its entry points: control values from a script, step by step, in both
// representations; refusals; the sequencer source where the machine has none.
#include <process_temp_folder.h>
#include <gtest/gtest.h>
#include <trammidi/entries.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string script(const std::string &name, const std::string &text) {
  const fs::path dir = testsupport::processTempFolder("trammidi_test_");
  fs::create_directories(dir);
  std::ofstream(dir / name) << text;
  return "script:" + (dir / name).string();
}

struct Source {
  std::vector<double> cids;
  char error[1024] = {};
  int create(const std::vector<double> &ctls, const std::vector<double> &inits, const std::string &name, int raw) {
    cids.assign(ctls.size() + 1, 0.0);
    return libCreate(ctls.data(), static_cast<int>(ctls.size()), inits.data(), static_cast<int>(inits.size()),
                     name.c_str(), 0, raw, cids.data(), error);
  }
};

// Controls 7 (any channel), 1007 (channel 1) and 2010 (channel 2, controller 10); events on
// channels 1 and 2. Each row: the doubles after that step's read.
TEST(TramMidiScript, AppliesEachStepsEventsToTheControlsTheyMatch) {
  const std::string name = script("events.txt",
                                  "# step control value\n"
                                  "1 1007 127\n"
                                  "1 2010 64   # second channel\n"
                                  "3 2007 0\n"
                                  "\n"
                                  "3 1010 1\n");
  Source s;
  ASSERT_EQ(s.create({7, 1007, 2010}, {0.5}, name, 0), 0) << s.error;
  const double expected[5][3] = {
      {0.5, 0.5, 0.5}, {1, 1, 64 / 127.0}, {1, 1, 64 / 127.0}, {0, 1, 64 / 127.0}, {0, 1, 64 / 127.0}};
  for (const auto &row : expected) {
    double out[3] = {};
    libOutputs(s.cids.data(), 0, out, s.error);
    ASSERT_STREQ(s.error, "");
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(out[i], row[i]);
  }
  libTerminate(s.cids.data(), s.error);
  EXPECT_STREQ(s.error, "");
  // After terminate the memory no longer names a source.
  double out[3];
  libOutputs(s.cids.data(), 0, out, s.error);
  EXPECT_STREQ(s.error, "Unknown MIDI source");
}

TEST(TramMidiScript, RawValuesAndTheSingleControlThatFollowsTheLastChange) {
  const std::string name = script("raw.txt", "0 5 20\n1 3012 99\n");
  Source s;
  ASSERT_EQ(s.create({-1}, {127}, name, 1), 0) << s.error;
  const uint8_t expected[] = {20, 99, 99};
  for (uint8_t e : expected) {
    uint8_t out = 0;
    libOutputs(s.cids.data(), 1, &out, s.error);
    EXPECT_EQ(out, e);
  }
  libTerminate(s.cids.data(), s.error);
  EXPECT_STREQ(s.error, "");
}

TEST(TramMidiCreate, RefusesBadControlsAndValuesClearly) {
  struct Case {
    std::vector<double> ctls, inits;
    std::string name;
    int raw;
    const char *expected;
  };
  const Case cases[] = {
      {{16128}, {0}, "", 0, "control number 16128"},
      {{1200}, {0}, "", 0, "control number 1200"},
      {{7.5}, {0}, "", 0, "control number 7.5"},
      {{-1, 7}, {0}, "", 0, "control number -1"},
      {{1, 2, 3}, {0.1, 0.2}, "", 0, "2 initial values do not fit 3 controls"},
      {{1}, {0.5}, "", 1, "initial value 0.5 is not a whole number"},
      {{1}, {1.5}, "", 0, "initial value 1.5 is outside 0 to 1"},
      {{1}, {0}, std::string(600, 'm'), 0, "longer than 511"},
  };
  for (const Case &c : cases) {
    Source s;
    EXPECT_NE(s.create(c.ctls, c.inits, c.name, c.raw), 0);
    EXPECT_NE(std::string(s.error).find(c.expected), std::string::npos) << s.error;
  }
}

// A device that cannot be read is reported at create, and the source it leaves keeps the
// controls at their initial values.
TEST(TramMidiCreate, UnreadableScriptsSayWhyAndKeepTheInitialValues) {
  const struct {
    std::string name;
    const char *expected;
  } cases[] = {
      {"script:/nonexistent/s.txt", "Could not open the MIDI script"},
      {script("bad1.txt", "0 7\n"), "Line 1 of the MIDI script"},
      {script("bad2.txt", "2 7 1\n1 7 1\n"), "Line 2 of the MIDI script"},
      {script("bad3.txt", "0 7 128\n"), "value that is not a whole number"},
  };
  for (const auto &c : cases) {
    Source s;
    EXPECT_EQ(s.create({7}, {0.25}, c.name, 0), 0);
    EXPECT_NE(std::string(s.error).find(c.expected), std::string::npos) << s.error;
    for (int step = 0; step < 2; ++step) {
      s.error[0] = '\0';
      double out = -1;
      libOutputs(s.cids.data(), 0, &out, s.error);
      EXPECT_STREQ(s.error, "");
      EXPECT_EQ(out, 0.25);
    }
    libTerminate(s.cids.data(), s.error);
  }
}

// Where the machine has a sequencer, the default source opens and reads without waiting;
// where it has none, create says so.
TEST(TramMidiSequencer, OpensOrSaysTheSequencerIsMissing) {
  Source s;
  ASSERT_EQ(s.create({7}, {0.25}, "default", 0), 0);
  if (s.error[0]) {
    // No sequencer: said once; the control keeps its initial value.
    EXPECT_NE(std::string(s.error).find("MIDI sequencer is not available"), std::string::npos) << s.error;
    s.error[0] = '\0';
  }
  double out = -1;
  libOutputs(s.cids.data(), 0, &out, s.error);
  EXPECT_STREQ(s.error, "");
  EXPECT_EQ(out, 0.25);
  libTerminate(s.cids.data(), s.error);
}

}  // namespace
