// The records the rate converter leaves with the host: the frame-size constraints {2, M} on the
// input and {2, L} on the output, the history field, setting 338 from the sizes method, and from
// the work-width method setting 148 and the simulation-through-generated-code setting 38 (only
// when the accelerated kernels run the simulation).
#include <engine/model.h>
#include <engine/simulation.h>
#include <foundation/features.h>
#include <gtest/gtest.h>
#include <tes.h>

#include <string>

namespace {

// `taps` coefficients, L = 2, M = 3, frames of 6.
std::string model(int taps) {
  std::string h = "[";
  for (int i = 0; i < taps; ++i) h += std::to_string(0.1 * (i + 1)) + (i + 1 < taps ? ", " : "]");
  return R"({"steps": 2, "blocks": [
    {"name": "x", "source": "signal", "value": [[1], [2], [3], [4], [5], [6]], "samples_per_frame": 6},
    {"name": "f", "deliverable": "blk_firratechange", "parameters": [1, )" +
         h + R"(, 2.0, 3.0, 0, 16, 15, 0, 0, 0, 0, 0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 16, 15, 3, 1, 0]},
    {"name": "y", "sink": "npy"}],
    "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]})";
}

TEST(FirRateConverterHostRecords, EngineHoldsWhatTheBlockPassed) {
  struct Case {
    int taps, flag;
    bool acceleratedHint;  // setting 38 = 1
  } cases[] = {{8, 0, false}, {8, 1, true}, {3, 1, false}};  // 3 taps: one per phase, no accelerated path
  for (const Case &c : cases) {
    const int saved = TSFEAT_tsFIRRateConverterHalideSimulations.state;
    TSFEAT_tsFIRRateConverterHalideSimulations.state = c.flag;
    engine::SimulationOptions options;
    options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
    engine::Simulation sim(engine::parseModel(model(c.taps), ".", "m"), options);
    sim.start();
    const TesStruct *S = sim.record("f");
    EXPECT_EQ(S->inputs[0].dimsRelation[0], 2);
    EXPECT_EQ(S->inputs[0].dimsRelation[1], 3);
    EXPECT_EQ(S->outputs[0].dimsRelation[0], 2);
    EXPECT_EQ(S->outputs[0].dimsRelation[1], 2);
    EXPECT_EQ(S->delayField, c.taps == 8 ? 3 * 2 : 3 * 1);  // M * ceil(ceil(N / M) / L)
    EXPECT_EQ(S->serviceSettings.at(tes::kSvcSetting338), 1);
    EXPECT_EQ(S->serviceSettings.at(tes::kSvcOutputSizeRuleMode), 1);
    if (c.acceleratedHint)
      EXPECT_EQ(S->serviceSettings.at(tes::kSvcSimThroughCGHint), 1) << "taps " << c.taps;
    else
      EXPECT_EQ(S->serviceSettings.count(tes::kSvcSimThroughCGHint), 0u) << "taps " << c.taps << " flag " << c.flag;
    sim.terminate();
    TSFEAT_tsFIRRateConverterHalideSimulations.state = saved;
  }
}

}  // namespace
