// The blocks in an installation whose library folder lacks the audio and MIDI libraries: the
// deliverables are copied beside a library folder that links every host library but those two.
// The audio blocks start without error and raise the loader's message at their first step; the
// MIDI block warns with it and runs on.
#include <engine/diagnostic.h>
#include <gtest/gtest.h>

#include <string>

#include "audio_models.h"

namespace {

using namespace audiotest;

class MissingLibrary : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path root = testFolder();
    fs::create_directories(root / "deliverables");
    fs::create_directories(root / "lib");
    const fs::path build = TESSARYN_TEST_BINARY_DIR;
    for (const auto &entry : fs::directory_iterator(build / "lib")) {
      const std::string name = entry.path().filename().string();
      if (name.rfind("libtramaudio", 0) == 0 || name.rfind("libtrammidi", 0) == 0) continue;
      fs::create_symlink(entry.path(), root / "lib" / name);
    }
    for (const char *d : {"aud_audioout", "blk_audioin", "blk_midiin"})
      fs::copy_file(build / "deliverables" / (std::string(d) + ".so"), root / "deliverables" / (std::string(d) + ".so"));
    options.deliverableFolder = (root / "deliverables").string();
  }

  engine::SimulationOptions options;
};

TEST_F(MissingLibrary, AudioBlocksRaiseTheLoadersMessageAtTheFirstStep) {
  const std::string loaderText =
      "Could not open library: tramaudio.dll.\nTo run the generated code outside the Orvane environment, use the "
      "trovelink function.\n";
  struct Case {
    std::string model;
    const char *id;
  };
  const Case cases[] = {
      {R"({"steps": 2, "blocks": [{"name": "x", "source": "signal", "value": [1, 2]},
          {"name": "b", "deliverable": "aud_audioout", "parameters": ["null", 1, 8000, 1, 256, 2, 1, [1], 0, 0, 0]}],
          "lines": [{"from": "x", "to": "b"}]})",
       "dsp:block:toAudioDeviceUpdate"},
      {R"({"steps": 2, "blocks": [{"name": "b", "deliverable": "blk_audioin",
          "parameters": ["null", 1, 8000, 1, 0, 4, 0, 4, 5, 1, [], 0, 1]}, {"name": "y", "sink": "npy"}],
          "lines": [{"from": "b", "to": "y"}]})",
       "dsp:block:fromAudioDeviceOutput"},
  };
  for (const Case &c : cases) {
    engine::Simulation sim(engine::parseModel(c.model, testFolder().string(), "m"), options);
    sim.start();  // nothing raised at start
    try {
      sim.step();
      ADD_FAILURE() << c.id << " was not raised";
    } catch (const engine::EngineError &e) {
      EXPECT_EQ(e.diagnostic().id, c.id);
      ASSERT_EQ(e.diagnostic().args.size(), 2u);
      EXPECT_EQ(e.diagnostic().args[1], loaderText);
    }
    sim.terminate();
  }
}

TEST_F(MissingLibrary, MidiBlockWarnsAndRunsOn) {
  engine::Simulation sim(engine::parseModel(R"({"steps": 3, "blocks": [
      {"name": "b", "deliverable": "blk_midiin", "parameters": [2, [7], [0.5], 1, [], 0, 1]},
      {"name": "y", "sink": "npy"}], "lines": [{"from": "b", "to": "y"}]})",
                                            testFolder().string(), "m"),
                         options);
  sim.run();
  ASSERT_EQ(sim.warnings().size(), 1u);
  EXPECT_NE(sim.warnings()[0].find("Could not open library: trammidi."), std::string::npos) << sim.warnings()[0];
}

}  // namespace
