// Variable-size inputs: a source whose vector grows 1, 2, 3, 4 elements and starts again. The
// difference block's output is one element shorter (empty for one element); the normalization
// block's output has the input's current size and normalizes only the current elements.
#include <engine/diagnostic.h>
#include <engine/model.h>
#include <engine/simulation.h>
#include <tes.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

engine::Simulation simulation(const std::string &block, const std::string &params) {
  const std::string json = R"({"steps": 6, "blocks": [
      {"name": "v", "deliverable": "tst_eng_varsize"},
      {"name": "b", "deliverable": ")" + block + R"(", "parameters": )" + params + R"(}],
    "lines": [{"from": "v", "to": "b"}]})";
  engine::SimulationOptions options;
  options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  return engine::Simulation(engine::parseModel(json, std::filesystem::temp_directory_path().string(), "m"), options);
}

// The current output of b after each of six steps.
std::vector<std::vector<double>> outputs(engine::Simulation &sim) {
  sim.compile();
  sim.start();
  const TesStruct *b = sim.record("b");
  std::vector<std::vector<double>> out;
  for (int k = 0; k < 6; ++k) {
    sim.step();
    const int n = tqGetCurrentOutputPortDimensions(b, 0, 0);
    const double *y = static_cast<const double *>(tqGetOutputPortSignal(b, 0));
    out.emplace_back(y, y + n);
  }
  sim.terminate();
  return out;
}

TEST(MathVariableSize, DifferenceFollowsTheCurrentLength) {
  engine::Simulation sim = simulation("blk_difference", "[1, 1, 1, [], [], 2, 16, 12, 2, 16, 12, 1, 1]");
  const auto out = outputs(sim);
  // Input 1..n: differences of n - 1 ones.
  const std::vector<std::vector<double>> expected{{}, {1}, {1, 1}, {1, 1, 1}, {}, {1}};
  EXPECT_EQ(out, expected);
}

TEST(MathVariableSize, NormalizationFollowsTheCurrentLength) {
  engine::Simulation sim = simulation("blk_normalize", "[0, 1, 1, 1, [], [], 0, 32, 24, 0, 32, 24, 0, 16, 12, 1, 2]");
  const auto out = outputs(sim);
  for (int k = 0; k < 6; ++k) {
    const int n = k % 4 + 1;
    ASSERT_EQ(out[k].size(), static_cast<size_t>(n));
    double norm = 0;
    for (int i = 1; i <= n; ++i) norm += i * i;
    for (int i = 1; i <= n; ++i) EXPECT_DOUBLE_EQ(out[k][i - 1], i / std::sqrt(norm));
  }
}

}  // namespace

namespace {

std::string arrayVectorParams(int d, const std::string &v) {
  return "[3, " + std::to_string(d) + ", 2, " + v +
         ", [], [], [], [], 0, 16, 14, 0, 32, 28, 0, 32, 28, 0, 16, 12, 1, 2]";
}

TEST(MathVariableSize, ArrayVectorFollowsTheCurrentLength) {
  engine::Simulation sim = simulation("blk_arrayvector", arrayVectorParams(2, "[10]"));
  const auto out = outputs(sim);
  for (int k = 0; k < 6; ++k) {
    std::vector<double> expected;
    for (int i = 1; i <= k % 4 + 1; ++i) expected.push_back(i + 10.0);
    EXPECT_EQ(out[k], expected);
  }
}

TEST(MathVariableSize, ArrayVectorRefusesAVectorOfAnotherCurrentLength) {
  engine::Simulation sim = simulation("blk_arrayvector", arrayVectorParams(1, "[1, 2, 3, 4]"));
  sim.compile();
  sim.start();
  try {
    sim.step();  // the first step has one element where the vector has four
    ADD_FAILURE() << "a vector of another length was accepted";
  } catch (const engine::EngineError &e) {
    EXPECT_EQ(e.diagnostic().id, "dsp:block:widthVSetNotLenA");
  }
  sim.terminate();
}

}  // namespace
