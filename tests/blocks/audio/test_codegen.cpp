// Code generation of the device blocks through the code-generation command's road: the generated
// program drives the device libraries through the same run time, and its sinks equal the
// simulation's bit for bit; the program alone writes the WAV file the simulation writes. The
// device files are named as a model names them: read beside the model, written in the output folder.
#include <gtest/gtest.h>
#include <model_codegen.h>
#include <nlohmann/json.hpp>
#include <sndfile.h>

#include <fstream>
#include <string>
#include <vector>

#include "audio_models.h"

namespace {

using namespace audiotest;

tools::ModelCodegenResult generate(const std::string &modelJson, const fs::path &outDir = {}) {
  const fs::path file = testFolder() / "model.json";
  std::ofstream(file) << modelJson;
  tools::ModelCodegenOptions o;
  o.check = true;
  o.outDir = outDir.string();
  o.simulation.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  return tools::generateModelCode(file.string(), o);
}

void expectPassed(const tools::ModelCodegenResult &r) {
  ASSERT_TRUE(r.compiled && r.ran) << r.diagnostics << "\n" << r.source;
  for (const tools::SinkCheck &c : r.checks) EXPECT_TRUE(c.bitExact) << c.sink << ": " << c.message;
}

std::vector<short> readShorts(const fs::path &path, SF_INFO &info) {
  info = {};
  SNDFILE *f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<short> v(static_cast<size_t>(info.frames * info.channels));
  sf_readf_short(f, v.data(), info.frames);
  sf_close(f);
  return v;
}

// int16 frames through the map [2 1] with the count output; the program run again on its own
// writes the same file.
TEST(AudioCodegen, OutputProgramWritesTheDevice) {
  const fs::path out = testFolder() / "program";
  const fs::path wav = out / "out.wav";
  const std::string model = R"({"name": "audio_out", "steps": 3, "blocks": [
      {"name": "x", "source": "signal", "value": {"class": "int16", "value": [[1, -1], [2, -2], [3, -3], [4, -4], [5, -5], [6, -6]]},
       "samples_per_frame": 2, "period": 0.00025},
      {"name": "play", "deliverable": "blk_audioout", "parameters": ["wav:out.wav", 1, 8000, 1, 1, 256, 0, 0, [2, 1], 1]},
      {"name": "n", "sink": "npy"}],
    "lines": [{"from": "x", "to": "play"}, {"from": "play", "to": "n"}]})";
  const tools::ModelCodegenResult r = generate(model, out);
  expectPassed(r);
  EXPECT_NE(r.source.find("int32_t mapArray[2] = {2, 1};"), std::string::npos) << r.source;

  fs::remove(wav);
  const nlohmann::json info = nlohmann::json::parse(std::ifstream(out / "codegen.json"));
  const CG::ProcessResult run = CG::runProcess(info["run"].get<std::vector<std::string>>(), out);
  ASSERT_TRUE(run.ok()) << run.err;
  SF_INFO sf;
  const std::vector<short> got = readShorts(wav, sf);
  EXPECT_EQ(sf.channels, 2);
  EXPECT_EQ(got, (std::vector<short>{-1, 1, -2, 2, -3, 3, -4, 4, -5, 5, -6, 6}));
}

// Without a map or a count output the create and the writes pass null pointers.
TEST(AudioCodegen, OutputWithoutMapOrCount) {
  const std::string model = R"({"name": "plain_out", "steps": 2, "blocks": [
      {"name": "x", "source": "signal", "value": [[0.5], [0.25]], "samples_per_frame": 1, "period": 0.001},
      {"name": "play", "deliverable": "aud_audioout", "parameters": ["null", 1, 8000, 1, 256, 2, 1, [1], 0, 0, 0]},
      {"name": "c", "source": "constant", "value": 1}, {"name": "y", "sink": "npy"}],
    "lines": [{"from": "x", "to": "play"}, {"from": "c", "to": "y"}]})";
  const tools::ModelCodegenResult r = generate(model);
  expectPassed(r);
  EXPECT_EQ(r.source.find("mapArray"), std::string::npos);
  EXPECT_NE(r.source.find("deviceName, 0, 1, 1, 1000.0, 1, 1, 0, 1, 0, NULL);"), std::string::npos) << r.source;
  EXPECT_NE(r.source.find("frameSize, NULL);"), std::string::npos) << r.source;
}

// A WAV file read by the generated program through the map [2 1], with the count output.
TEST(AudioCodegen, InputProgramReadsTheDevice) {
  const fs::path wav = testFolder() / "in.wav";
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  const short samples[] = {10, 20, 30, 40, 50, 60, 70, 80};
  SNDFILE *f = sf_open(wav.c_str(), SFM_WRITE, &info);
  sf_writef_short(f, samples, 4);
  sf_close(f);
  const std::string model = R"({"name": "audio_in", "steps": 3, "blocks": [
      {"name": "rec", "deliverable": "blk_audioin", "parameters": ["wav:in.wav", 2, 8000, 1, 0, 2, 0, 2, 2, 0, [2, 1], 1, 1]},
      {"name": "y", "sink": "npy"}, {"name": "n", "sink": "npy"}],
    "lines": [{"from": "rec", "to": "y"}, {"from": "rec:2", "to": "n"}]})";
  const tools::ModelCodegenResult r = generate(model);
  expectPassed(r);
  ASSERT_EQ(r.checks.size(), 2u);
  EXPECT_EQ(r.checks[0].values + r.checks[1].values, 15);
}

// Control values from a script; with one control for any control the generated list is {-1}
// although the control-number parameter is empty.
TEST(AudioCodegen, MidiProgramReadsTheControls) {
  const fs::path events = testFolder() / "events.txt";
  std::ofstream(events) << "0 7 10\n1 1007 127\n2 3 99\n";
  for (const char *controls : {"2, [7, 1007]", "1, []"}) {
    const std::string model = R"({"name": "midi_in", "steps": 4, "blocks": [
        {"name": "midi", "deliverable": "blk_midiin", "parameters": [)" +
                              std::string(controls) + ", [0.5], 2, " + R"("script:events.txt")" +
                              R"(, 0, 1]}, {"name": "y", "sink": "npy"}], "lines": [{"from": "midi", "to": "y"}]})";
    const tools::ModelCodegenResult r = generate(model);
    expectPassed(r);
    if (std::string(controls) == "1, []") {
      EXPECT_NE(r.source.find("ctls[1] = {-1.0};"), std::string::npos) << r.source;
    }
  }
}

}  // namespace
