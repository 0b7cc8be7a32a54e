// The hints the decimator sends the host while it sizes its work vectors: frame-based (to hooked
// records), the output-size rule, and no simulation-through-generated-code hint in a normal run.
#include <gtest/gtest.h>

#include <engine/model.h>
#include <engine/simulation.h>
#include <tes.h>

#include <string>

namespace {

TesStruct *decimator(engine::Simulation &sim) { return sim.record("b"); }

std::string model(int samplesPerFrame, int rate, int processing) {
  return R"({"steps": 1, "blocks": [
    {"name": "x", "source": "signal", "value": [[1], [2], [3], [4]], "samples_per_frame": )" +
         std::to_string(samplesPerFrame) + R"(},
    {"name": "b", "deliverable": "blk_firdecim", "parameters": [1, [1, 2, 3, 4, 5, 6, 7, 8], 2, )" +
         std::to_string(rate) + ", " + std::to_string(processing) + R"(, 0, 0, 1, 1, 16, 15, 0, 0, 0, 0, 0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 16, 15,
       3, 1, 0]},
    {"name": "y", "sink": "npy"}],
    "lines": [{"from": "x", "to": "b:1"}, {"from": "b", "to": "y"}]})";
}

TEST(FirDecimHostHints, FrameFlagOutputRuleAndNoAcceleratorHintInNormalRuns) {
  struct Case {
    int frame, rate, processing;
    long long frameHint;
  } cases[] = {{4, 1, 1, 1}, {1, 2, 2, 0}};
  for (const Case &c : cases) {
    engine::SimulationOptions options;
    options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
    engine::Simulation sim(engine::parseModel(model(c.frame, c.rate, c.processing), ".", "m"), options);
    sim.start();
    const TesStruct *S = decimator(sim);
    ASSERT_TRUE(S->hooked);
    EXPECT_EQ(S->serviceSettings.at(tes::kSvcFrameBasedHint), c.frameHint) << "frame " << c.frame;
    EXPECT_EQ(S->serviceSettings.at(tes::kSvcOutputSizeRuleMode), 1);
    EXPECT_EQ(S->serviceSettings.count(tes::kSvcSimThroughCGHint), 0u);
    sim.terminate();
  }
}

}  // namespace
