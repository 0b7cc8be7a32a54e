// The test block build in a model run by the simulation engine: a block with the stock sample
// time, outputs and terminate bodies runs from set-up to terminate.
#include <gtest/gtest.h>

#include <engine/model.h>
#include <engine/simulation.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(EngineRun, StockMethodsRunAModel) {
  engine::Model model = engine::parseModel(R"({"steps": 3, "blocks": [
      {"name": "c", "source": "constant", "value": [1, 2]},
      {"name": "b", "deliverable": "tst_entryblock", "parameters": [1, 1]},
      {"name": "out", "sink": "npy"}],
    "lines": [{"from": "c", "to": "b"}, {"from": "b", "to": "out"}]})",
                                           ".", "m");
  std::vector<int> codes;
  engine::SimulationOptions options;
  options.trace = [&](const std::string &path, int code, int) {
    if (path == "m/b") codes.push_back(code);
  };
  engine::Simulation sim(std::move(model), options);
  sim.run();

  std::vector<std::string> said;
  for (const std::string &w : sim.warnings())
    if (w.find("m/b") != std::string::npos) said.push_back(w.substr(w.find("': ") + 3));
  auto at = [&](const std::string &text) {
    return std::find(said.begin(), said.end(), text) - said.begin();
  };
  ASSERT_LT(at("start"), static_cast<long>(said.size()));
  EXPECT_LT(at("start"), at("run 1"));
  EXPECT_LT(at("run 1"), at("run 2"));
  EXPECT_LT(at("run 3"), at("cache destroyed"));
  EXPECT_EQ(at("run 4"), static_cast<long>(said.size()));
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 104), 3);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 107), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 105), 3);  // this build has an update
}

}  // namespace
