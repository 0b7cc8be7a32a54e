// The MIDI source block in models: control values from a script, both representations, the
// warnings of library messages, and the dialog refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "audio_models.h"

namespace {

using namespace audiotest;

std::string model(const std::string &parameters, int steps) {
  return R"({"steps": )" + std::to_string(steps) + R"(, "blocks": [
      {"name": "midi", "deliverable": "blk_midiin", "parameters": [)" +
         parameters + R"(]}, {"name": "y", "sink": "npy"}],
    "lines": [{"from": "midi", "to": "y"}]})";
}

std::string script(const std::string &text) {
  const fs::path path = testFolder() / "events.txt";
  std::ofstream(path) << text;
  return quoted("script:" + path.string());
}

TEST(MidiInModel, ControlValuesFollowTheScript) {
  struct Case {
    const char *what;
    std::string ctls, inits;
    int raw;
    std::vector<double> expected;  // steps x controls, column-major per control
  };
  const Case cases[] = {
      {"doubles of two controls", "[7, 2010]", "[0, 1]", 1, {0, 127 / 127.0, 127 / 127.0, 1, 1, 64 / 127.0}},
      {"raw values", "[7, 2010]", "[0, 127]", 2, {0, 127, 127, 127, 127, 64}},
  };
  for (const Case &c : cases) {
    const std::string name = script("1 1007 127\n2 2010 64\n");
    const Outcome o = run(model("2, " + c.ctls + ", " + c.inits + ", 2, " + name + ", 0, " + std::to_string(c.raw), 3));
    ASSERT_TRUE(o.ok) << c.what << ": " << o.id;
    const engine::NumericArray &y = o.sinks.at(0).signal;
    ASSERT_EQ(y.numberOfElements(), 6) << c.what;
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(y.valueAt(i), c.expected[i]) << c.what << " " << i;
  }
}

// Control selection 1: one output following any control.
TEST(MidiInModel, SingleControlFollowsTheLastChange) {
  const Outcome o = run(model("1, [], [0], 2, " + script("0 5 10\n1 3020 127\n") + ", 0, 2", 2));
  ASSERT_TRUE(o.ok) << o.id;
  EXPECT_EQ(o.sinks.at(0).signal.valueAt(0), 10);
  EXPECT_EQ(o.sinks.at(0).signal.valueAt(1), 127);
}

// A library message is a warning with its text; the simulation goes on.
TEST(MidiInModel, LibraryMessagesAreWarnings) {
  const Outcome o = run(model("2, [7], [0.5], 2, " + script("0 7\n") + ", 0, 1", 2));
  ASSERT_TRUE(o.ok) << o.id;
  ASSERT_FALSE(o.warnings.empty());
  EXPECT_NE(o.warnings[0].find("Line 1 of the MIDI script"), std::string::npos) << o.warnings[0];
  EXPECT_EQ(o.warnings.size(), 1u);  // once, not at every step
}

// A script that cannot be read or whose events go back in steps is a device that cannot be read:
// one warning, and the controls keep their initial values for the whole run.
TEST(MidiInModel, UnreadableScriptKeepsTheInitialValues) {
  struct Case {
    const char *what;
    std::string device, warning;
  };
  const Case cases[] = {
      {"missing file", quoted("script:" + (testFolder() / "no_such_events.txt").string()), "Could not open"},
      {"events out of step order", script("2 7 10\n1 2010 64\n"), "goes back in steps"},
  };
  for (const Case &c : cases) {
    for (const int raw : {1, 2}) {
      const std::string inits = raw == 1 ? "[0.5, 0.25]" : "[64, 32]";
      const Outcome o = run(model("2, [7, 2010], " + inits + ", 2, " + c.device + ", 0, " + std::to_string(raw), 3));
      ASSERT_TRUE(o.ok) << c.what << ": " << o.id;
      ASSERT_EQ(o.warnings.size(), 1u) << c.what;
      EXPECT_NE(o.warnings[0].find(c.warning), std::string::npos) << o.warnings[0];
      const engine::NumericArray &y = o.sinks.at(0).signal;
      ASSERT_EQ(y.numberOfElements(), 6) << c.what;
      const double first = raw == 1 ? 0.5 : 64, second = raw == 1 ? 0.25 : 32;
      for (int step = 0; step < 3; ++step) {
        EXPECT_DOUBLE_EQ(y.valueAt(step), first) << c.what << " raw " << raw << " step " << step;
        EXPECT_DOUBLE_EQ(y.valueAt(3 + step), second) << c.what << " raw " << raw << " step " << step;
      }
    }
  }
}

TEST(MidiInModel, RefusesBadDialogs) {
  struct Case {
    std::string parameters;
    const char *id;
  };
  const Case cases[] = {
      {"2, [16128], [0], 1, [], 0, 1", "dsp:block:midiCtrlNumEmpty"},
      {"2, [-1], [0], 1, [], 0, 1", "dsp:block:midiCtrlNumEmpty"},
      {"2, [7.5], [0], 1, [], 0, 1", "dsp:block:midiCtrlNumEmpty"},
      // Controllers above 127, which the library refuses (the output stayed 0, not the initial value).
      {"2, [7, 1200], [0.5], 1, [], 0, 1", "dsp:block:midiCtrlNumEmpty"},
      {"2, [128], [0.5], 1, [], 0, 1", "dsp:block:midiCtrlNumEmpty"},
      {"2, [], [0], 1, [], 0, 1", "dsp:block:midiCtrlNumEmpty"},
      {"2, [1, 2, 3], [0.1, 0.2], 1, [], 0, 1", "dsp:block:initValNotScalarNumCtrl"},
      {"2, [1], [0.5], 1, [], 0, 2", "dsphost:param:notInteger"},
      {"2, [1], [128], 1, [], 0, 2", "dsphost:param:outOfRange"},
      {"2, [1], [0], 2, 7, 0, 1", "dsp:block:midiDeviceNameNotStrng"},
      {"3, [1], [0], 1, [], 0, 1", "dsphost:param:invalidPopup"},
      // A wrong count is refused, not run with ports never declared (that crashed the engine).
      {"2, [1], [0], 1, [], 0", "dsphost:param:countMismatch"},
      {"2, [1], [0], 1, [], 0, 1, 0", "dsphost:param:countMismatch"},
  };
  for (const Case &c : cases) EXPECT_EQ(run(model(c.parameters, 1)).id, c.id) << c.parameters;
  // Accepted: three controls with one initial value, raw 127, an empty name with device selection 2.
  EXPECT_TRUE(run(model("2, [7, 1007, 16127, 127, 16000], [0.5], 1, " + script("") + ", 0, 1", 1)).ok);
  EXPECT_TRUE(run(model("2, [7], [127], 2, " + script("") + ", 0, 2", 1)).ok);
}

}  // namespace
