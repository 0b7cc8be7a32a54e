// An empty scale-value parameter is accepted by the parameter checks while the diagram is only
// updated (simulation mode 1), but never reaches the run time: the work widths refuse it instead
// of reading its first element.
#include <engine/diagnostic.h>
#include <engine/model.h>
#include <engine/simulation.h>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string model(const std::string &scaleValues) {
  return R"({"steps": 1, "blocks": [
      {"name": "x", "source": "signal", "value": [0.5, -0.25, 0.125, 0.0], "samples_per_frame": 2},
      {"name": "f", "deliverable": "blk_biquad", "parameters": [1, 3,
        [[1, 0.5, 0.25, 1, -0.5, 0.25], [1, 0, 0, 1, 0.1, 0]], )" +
         scaleValues + R"(, 0, 1, 0, 0, 0, 1, 1, 16, 15, 15, 15, 1, 1, 16, 15, 16, 15, 1, 16, 15, 15, 15, 15,
        0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 16, 15, 0, 16, 15, 3, 1]},
      {"name": "y", "sink": "npy"}],
    "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]})";
}

std::string compileError(const std::string &scaleValues, bool updateDiagramOnly) {
  engine::SimulationOptions options;
  options.updateDiagramOnly = updateDiagramOnly;
  engine::Simulation sim(engine::parseModel(model(scaleValues), ".", "m"), options);
  try {
    sim.compile();
  } catch (const engine::EngineError &e) {
    return e.diagnostic().id;
  }
  return "";
}

TEST(BiquadScaleValues, EmptyParameterStopsAtWorkWidthsInUpdateMode) {
  EXPECT_EQ(compileError(R"({"empty": [0, 0]})", true), "dsp:block:scaleValNotScalarOrWrongLen");
  EXPECT_EQ(compileError(R"({"empty": [0, 0]})", false), "dsp:block:scaleValNotScalarOrWrongLen");
  EXPECT_EQ(compileError("[0.5]", true), "");
  EXPECT_EQ(compileError("[0.5, 1, 2]", true), "");
}

}  // namespace
