// Sinks that stream their recordings to files as the run goes: the files hold exactly what the
// in-memory recording holds, whatever the signal's layout, and a run that stops with an error
// leaves a valid file of the hits recorded before it.
#include "engine_fixture.h"

#include <tes.h>
#include <tes_block_memory.h>

using engine::Simulation;

namespace {

// Every layout a sink records: sample vectors, frames of several channels, sample matrices,
// complex values, fixed-point stored integers (1 to 8 bytes, and 16-byte raw containers),
// variable-size frames and samples with their sizes, and a sink that is never hit.
const char *const kModels[] = {
    R"({"steps": 4, "blocks": [{"name": "s", "source": "signal", "value": [[1, 10, 100], [2, 20, 200], [3, 30, 300]]},
        {"name": "out", "sink": "npy"}], "lines": [{"from": "s", "to": "out"}]})",
    R"({"steps": 3, "blocks": [
        {"name": "s", "source": "signal", "value": [[1, 10], [2, 20], [3, 30], [4, 40], [5, 50]], "samples_per_frame": 2},
        {"name": "out", "sink": "npy"}], "lines": [{"from": "s", "to": "out"}]})",
    R"({"steps": 2, "blocks": [{"name": "c", "source": "constant", "value": [[1, 2, 3], [4, 5, 6]]},
        {"name": "t", "deliverable": "tst_eng_passthrough"}, {"name": "out", "sink": "npy"}],
        "lines": [{"from": "c", "to": "t"}, {"from": "t", "to": "out"}]})",
    R"({"steps": 3, "blocks": [{"name": "c", "source": "constant", "value": {"real": [1.5, 2], "imag": [-3, 4]}},
        {"name": "t", "deliverable": "tst_eng_passthrough"}, {"name": "out", "sink": "npy"}],
        "lines": [{"from": "c", "to": "t"}, {"from": "t", "to": "out"}]})",
    R"({"steps": 3, "blocks": [
        {"name": "s", "source": "signal", "value": [[0.5, -0.25], [0.75, 2], [-2, 0.125]], "samples_per_frame": 2,
         "fixed_point": {"signed": true, "word_length": 16, "fraction_length": 15}},
        {"name": "w", "source": "signal", "value": [0.5, -0.25, 3],
         "fixed_point": {"signed": true, "word_length": 100, "fraction_length": 60}},
        {"name": "out", "sink": "npy"}, {"name": "wide", "sink": "npy"}],
        "lines": [{"from": "s", "to": "out"}, {"from": "w", "to": "wide"}]})",
    R"({"steps": 5, "blocks": [
        {"name": "s", "source": "signal", "value": [[1, 10], [2, 20], [3, 30], [4, 40], [5, 50], [6, 60], [7, 70]],
         "rows_per_step": [2, 0, 3]},
        {"name": "out", "sink": "npy"}, {"name": "audio", "sink": "wav"}],
        "lines": [{"from": "s", "to": "out"}, {"from": "s", "to": "audio"}]})",
    R"({"steps": 6, "blocks": [{"name": "v", "deliverable": "tst_eng_varsize"}, {"name": "out", "sink": "npy"}],
        "lines": [{"from": "v", "to": "out"}]})",
    R"({"steps": 4, "blocks": [{"name": "s", "source": "signal", "value": [0.5, -0.5, 0.25, 1]},
        {"name": "fast", "deliverable": "tst_eng_passthrough"},
        {"name": "slow", "sink": "npy"}, {"name": "audio", "sink": "wav", "sample_rate": 16000}],
        "lines": [{"from": "s", "to": "fast"}, {"from": "fast", "to": "slow"}, {"from": "s", "to": "audio"}]})",
    R"({"steps": 0, "blocks": [{"name": "s", "source": "signal", "value": [1, 2]},
        {"name": "out", "sink": "npy"}], "lines": [{"from": "s", "to": "out"}]})",
};

}  // namespace

TEST_F(EngineTest, StreamedRecordingsHoldWhatTheMemoryRecordingHolds) {
  for (const char *json : kModels) {
    SCOPED_TRACE(json);
    Simulation inMemory(model(json), options());
    inMemory.run();
    const std::filesystem::path folder = dir_ / "streamed";
    std::filesystem::remove_all(folder);
    engine::SimulationOptions o = options();
    o.recordFolder = folder.string();
    Simulation streamed(model(json), o);
    streamed.run();
    const auto expected = inMemory.sinkRecords();
    const auto got = streamed.sinkRecords();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(got[i].name);
      const engine::SinkRecord &want = sink(expected, got[i].name);
      EXPECT_EQ(got[i].file, (folder / (got[i].name + "." + got[i].format)).string());
      EXPECT_TRUE(got[i].signal.data.empty());  // nothing held in memory
      EXPECT_EQ(got[i].signal.shape, want.signal.shape);
      EXPECT_EQ(got[i].signal.type, want.signal.type);
      EXPECT_EQ(got[i].fixedPoint, want.fixedPoint);
      EXPECT_EQ(got[i].wordLength, want.wordLength);
      // A variable-size input's sizes go beside its recording; a fixed-size one has none.
      const std::filesystem::path sizesFile = folder / (got[i].name + ".sizes.npy");
      EXPECT_EQ(got[i].variableSize, want.variableSize);
      EXPECT_EQ(std::filesystem::exists(sizesFile), want.variableSize);
      EXPECT_EQ(got[i].sizesFile, want.variableSize ? sizesFile.string() : "");
      if (want.variableSize) {
        EXPECT_EQ(got[i].sizes.shape, want.sizes.shape);
        const engine::NumericArray sizes = engine::readNpy(sizesFile.string());
        EXPECT_EQ(sizes.type, engine::ElementType::Int32);
        EXPECT_EQ(sizes.shape, want.sizes.shape);
        EXPECT_EQ(sizes.data, want.sizes.data);
      }
      if (got[i].format == "wav") {
        // The same 16-bit file as the whole-recording writer makes.
        const std::string whole = (dir_ / "whole.wav").string();
        engine::writeWav(whole, want.signal, want.sampleRate);
        EXPECT_EQ(values(engine::readWav(got[i].file)), values(engine::readWav(whole)));
        continue;
      }
      const engine::NumericArray file = engine::readNpy(got[i].file);
      EXPECT_EQ(file.shape, want.signal.shape);
      EXPECT_EQ(file.type, want.signal.type);
      EXPECT_EQ(file.complex, want.signal.complex);
      EXPECT_EQ(file.data, want.signal.data);  // both column-major once read
    }
  }
}

TEST_F(EngineTest, ARunStoppedByAnErrorLeavesTheRecordingOfTheStepsBeforeIt) {
  // The tuning at step 3 is refused: three steps were recorded.
  const std::string json = R"({"steps": 10, "tune": [{"step": 3, "block": "g", "parameter": 1, "value": "text"}],
      "blocks": [{"name": "c", "source": "signal", "value": [1, 2, 3, 4, 5, 6]},
        {"name": "g", "deliverable": "tst_eng_gain", "parameters": [2]},
        {"name": "out", "sink": "npy"}, {"name": "audio", "sink": "wav"}],
      "lines": [{"from": "c", "to": "g"}, {"from": "g", "to": "out"}, {"from": "c", "to": "audio"}]})";
  engine::SimulationOptions o = options();
  o.recordFolder = (dir_ / "out").string();
  Simulation sim(model(json), o);
  EXPECT_THROW(sim.run(), engine::EngineError);
  const engine::NumericArray out = engine::readNpy((dir_ / "out" / "out.npy").string());
  EXPECT_EQ(out.shape, (std::vector<int64_t>{3, 1}));
  EXPECT_EQ(values(out), (std::vector<double>{2, 4, 6}));
  EXPECT_EQ(engine::readWav((dir_ / "out" / "audio.wav").string()).shape, (std::vector<int64_t>{3, 1}));
}

// A run asked to stop (a user's interrupt) ends before the step it is asked at: the blocks are
// terminated and the files are complete with the steps taken.
TEST_F(EngineTest, ARunAskedToStopCompletesTheRecordingOfTheStepsTaken) {
  const std::string json = R"({"steps": 10, "blocks": [{"name": "c", "source": "signal", "value": [1, 2, 3, 4, 5, 6]},
        {"name": "out", "sink": "npy"}, {"name": "audio", "sink": "wav"}],
      "lines": [{"from": "c", "to": "out"}, {"from": "c", "to": "audio"}]})";
  for (const int askedAt : {0, 4, 10}) {
    SCOPED_TRACE(askedAt);
    engine::SimulationOptions o = options();
    o.recordFolder = (dir_ / "out").string();
    int asked = 0;
    o.stopRequested = [&] { return asked++ == askedAt; };
    Simulation sim(model(json), o);
    sim.run();
    const int64_t steps = std::min(askedAt, 10);
    EXPECT_EQ(sim.stepCount(), steps);
    EXPECT_EQ(sim.stoppedEarly(), askedAt < 10);
    const engine::NumericArray out = engine::readNpy((dir_ / "out" / "out.npy").string());
    EXPECT_EQ(out.shape, (std::vector<int64_t>{steps, 1}));
    const std::vector<double> all{1, 2, 3, 4, 5, 6, 0, 0, 0, 0};
    EXPECT_EQ(values(out), std::vector<double>(all.begin(), all.begin() + steps));
    EXPECT_EQ(engine::readWav((dir_ / "out" / "audio.wav").string()).shape, (std::vector<int64_t>{steps, 1}));
  }
}

// A recording kept in memory is charged hit by hit; the hit that would pass the model's limit
// stops the run with the limit's message and the recording keeps the hits before it. The limit
// is the default of a 4 MiB machine (1 MiB), whatever machine runs the test: the source's buffer
// and one hit of 512 KiB fit, the second hit does not.
TEST_F(EngineTest, ARecordingKeptInMemoryStopsAtTheMemoryLimitWithTheHitsBeforeIt) {
  constexpr int kRows = 32768;
  std::string rows;
  std::vector<double> want(2 * kRows);
  for (int r = 0; r < kRows; ++r) {
    rows += (r ? ",[" : "[") + std::to_string(r) + "," + std::to_string(-r) + "]";
    want[r] = r;
    want[kRows + r] = -r;
  }
  for (const bool frames : {true, false}) {
    SCOPED_TRACE(frames ? "frames of two channels" : "samples of two channels");
    const std::string json = R"({"steps": 4, "blocks": [{"name": "s", "source": "signal", "value": [)" + rows +
                             "]" + (frames ? R"(, "samples_per_frame": 32768)" : "") +
                             R"(}, {"name": "out", "sink": "npy"}], "lines": [{"from": "s", "to": "out"}]})";
    Simulation sim(model(json), options());
    sim.compile();
    sim.record("out")->model->memoryLimit = tes::defaultModelMemoryLimit(4LL << 20);
    ASSERT_EQ(sim.record("out")->model->memoryLimit, 1LL << 20);
    if (!frames) {
      // One sample of two channels a hit: a limit that holds the buffer and three hits.
      sim.record("out")->model->memoryLimit = sim.record("out")->model->memoryCharged + 3 * 16;
    }
    try {
      sim.run();
      ADD_FAILURE() << "the run did not stop";
    } catch (const engine::EngineError &e) {
      EXPECT_EQ(e.diagnostic().id, "dsphost:engine:memoryLimit");
      EXPECT_EQ(e.diagnostic().blockPath, "m/out");
    }
    const auto records = sim.sinkRecords();
    const engine::NumericArray &out = sink(records, "out").signal;
    if (frames) {
      EXPECT_EQ(out.shape, (std::vector<int64_t>{kRows, 2}));
      EXPECT_EQ(values(out), want);
    } else {
      EXPECT_EQ(out.shape, (std::vector<int64_t>{3, 2}));
      EXPECT_EQ(values(out), (std::vector<double>{0, 1, 2, 0, -1, -2}));
    }
  }
}

TEST_F(EngineTest, ARecordingThatCannotBeWrittenStopsTheRunWithTheFileError) {
  writeFile("blocker", "a file where the folder should be");
  engine::SimulationOptions o = options();
  o.recordFolder = (dir_ / "blocker").string();
  Simulation sim(model(kModels[0]), o);
  try {
    sim.run();
    ADD_FAILURE() << "the run did not stop";
  } catch (const engine::EngineError &e) {
    EXPECT_EQ(e.diagnostic().id, "dsphost:signalFile:cannotWrite");
    EXPECT_EQ(e.diagnostic().blockPath, "m/out");
  }
}
