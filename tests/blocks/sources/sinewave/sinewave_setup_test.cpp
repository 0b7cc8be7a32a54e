// The sine wave block's set-up paths that a model file cannot reach: a failed allocation of the
// differential rotation factors, and the largest-frequency report with an empty frequency while
// the diagram is only updated.
#include <engine/diagnostic.h>
#include <engine/model.h>
#include <engine/simulation.h>
#include <gtest/gtest.h>
#include <tes.h>
#include <tes_record.h>

#include <cstdlib>
#include <limits>
#include <string>

// Allocations of `failCount` complex doubles fail while set (this definition takes the place of
// the helper library's for the deliverables the test loads).
namespace {
size_t failCount = 0;
}

namespace DSPTesCommon {
void *utCalloc(size_t count, size_t size) {
  if (failCount != 0 && count == failCount && size == 2 * sizeof(double)) return nullptr;
  if (count == 0 || size == 0) return std::calloc(1, 1);
  if (count > std::numeric_limits<size_t>::max() / size) return nullptr;
  return std::calloc(count, size);
}
}  // namespace DSPTesCommon

namespace {

std::string model(const std::string &frequency, int method, int dataType = 0) {
  return R"({"steps": 2, "blocks": [
      {"name": "s", "deliverable": "blk_sinewave", "parameters": [[1, 2, 3, 4, 5, 6, 7], )" + frequency +
         R"(, 0, 1, 1, )" + std::to_string(method) + R"(, 0.001, 4, 1, 1, 1, 0, 1, )" + std::to_string(dataType) +
         R"(, 16, 15]},
      {"name": "y", "sink": "npy"}],
    "lines": [{"from": "s", "to": "y"}]})";
}

struct Compiled {
  std::string error;
  double maxFrequency = 0;
  bool hasRecord = false;
};

Compiled compile(const std::string &frequency, int method, bool updateDiagramOnly, int dataType = 0) {
  engine::SimulationOptions options;
  options.updateDiagramOnly = updateDiagramOnly;
  engine::Simulation sim(engine::parseModel(model(frequency, method, dataType), ".", "m"), options);
  Compiled c;
  try {
    sim.compile();
    // Started blocks are terminated (and free their run-time records) with the simulation.
    if (!updateDiagramOnly) sim.start();
  } catch (const engine::EngineError &e) {
    c.error = e.diagnostic().id;
  }
  if (TesStruct *S = sim.record("s")) {
    c.maxFrequency = S->grBlkMaxFreqHz;
    c.hasRecord = tqGetUserData(S) != nullptr;
  }
  return c;
}

TEST(SineWaveSetUp, DifferentialRotationAllocationFailureIsAnError) {
  failCount = 7;  // one rotation factor per channel
  const Compiled c = compile("100", 3, false);
  failCount = 0;
  EXPECT_EQ(c.error, "dspshared:block:memoryAllocationFailed");
  EXPECT_EQ(compile("100", 3, false).error, "");
}

TEST(SineWaveSetUp, LargestFrequencyIsSignedAndSkippedWhenEmpty) {
  EXPECT_EQ(compile("[-500, 30, 30, 2, 1, 0, -1]", 1, false).maxFrequency, 30.0);
  const Compiled empty = compile(R"({"empty": [0, 0]})", 1, true);
  EXPECT_EQ(empty.error, "");
  EXPECT_EQ(empty.maxFrequency, 0.0);
}

TEST(SineWaveSetUp, RefusedOutputRoutineLeavesNoRecord) {
  // One shared table with an amplitude per channel needs a floating-point output; the refused
  // model is never started (nor terminated), so the work widths free the record themselves.
  const Compiled c = compile("125", 2, false, 4);
  EXPECT_EQ(c.error, "dsp:block:freqPhsAmpLenMismatch");
  EXPECT_FALSE(c.hasRecord);
  EXPECT_FALSE(compile(R"({"empty": [0, 0]})", 1, true).hasRecord);
}

}  // namespace
