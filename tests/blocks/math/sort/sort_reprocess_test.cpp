// The sort block's parameter processing builds a new run-time cache each time: the one before
// is deleted first (run under the address checker, a leaked cache fails the run), and the block
// goes on sorting with the new one.
#include <engine/model.h>
#include <engine/simulation.h>
#include <tes.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

TEST(MathSortReprocess, RepeatedParameterProcessingKeepsOneCache) {
  const std::string json = R"({"steps": 2, "blocks": [
      {"name": "x", "source": "signal", "value": [[3.0], [1.0], [2.0], [6.0], [4.0], [5.0]],
       "samples_per_frame": 3, "frame": true},
      {"name": "b", "deliverable": "blk_sort", "parameters": [1, 2, 1, 0, 16, 15, 0, 32, 30, 1, 1]},
      {"name": "y", "sink": "npy"}],
    "lines": [{"from": "x", "to": "b"}, {"from": "b", "to": "y"}]})";
  engine::SimulationOptions options;
  options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  engine::Simulation sim(engine::parseModel(json, std::filesystem::temp_directory_path().string(), "m"), options);
  sim.compile();
  sim.start();
  TesStruct *S = sim.record("b");
  ASSERT_NE(S, nullptr);
  TesMethodTable *methods = tqGetMethodTable(S);
  ASSERT_NE(methods->mdlProcessParameters, nullptr);
  for (int i = 0; i < 100; ++i) methods->mdlProcessParameters(S);
  EXPECT_EQ(tqGetErrorStatus(S), nullptr);
  sim.step();
  sim.step();
  sim.terminate();
  const auto sinks = sim.sinkRecords();
  ASSERT_EQ(sinks.size(), 1u);
  std::vector<double> y;
  for (int64_t i = 0; i < sinks[0].signal.numberOfElements(); ++i) y.push_back(sinks[0].signal.valueAt(i));
  EXPECT_EQ(y, (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
