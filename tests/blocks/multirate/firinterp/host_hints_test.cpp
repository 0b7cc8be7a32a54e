// The hints the interpolator sends the host while it sizes its work vectors: columns as channels
// (to hooked records) and no simulation-through-generated-code hint in a normal run.
#include <gtest/gtest.h>

#include <engine/model.h>
#include <engine/simulation.h>
#include <tes.h>

#include <string>

namespace {

std::string model(int samplesPerFrame, int rate, int processing, int period) {
  return R"({"steps": 2, "blocks": [
    {"name": "x", "source": "signal", "value": [[1], [2], [3], [4]], "samples_per_frame": )" +
         std::to_string(samplesPerFrame) + R"(, "period": )" + std::to_string(period) + R"(},
    {"name": "b", "deliverable": "blk_firinterp", "parameters": [1, [1, 2, 3, 4, 5, 6], 2, )" +
         std::to_string(rate) + ", " + std::to_string(processing) + R"(, 0, 1, 16, 15, 0, 0, 0, 0, 0, 16, 15, 0, 32,
       30, 0, 32, 30, 0, 16, 15, 3, 1, 0]},
    {"name": "y", "sink": "npy"}],
    "lines": [{"from": "x", "to": "b:1"}, {"from": "b", "to": "y"}]})";
}

TEST(FirInterpHostHints, ColumnsFlagAndNoAcceleratorHintInNormalRuns) {
  struct Case {
    int frame, rate, processing, period;
    long long columnsHint;
  } cases[] = {{4, 1, 1, 1, 1}, {1, 2, 2, 2, 0}};
  for (const Case &c : cases) {
    engine::SimulationOptions options;
    options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
    engine::Simulation sim(engine::parseModel(model(c.frame, c.rate, c.processing, c.period), ".", "m"), options);
    sim.start();
    const TesStruct *S = sim.record("b");
    ASSERT_TRUE(S->hooked);
    EXPECT_EQ(S->serviceSettings.at(tes::kSvcFrameBasedHint), c.columnsHint) << "frame " << c.frame;
    EXPECT_EQ(S->serviceSettings.count(tes::kSvcSimThroughCGHint), 0u);
    sim.terminate();
  }
}

}  // namespace
