// The identity matrix writes its whole output at start: an output buffer that holds anything
// before start (here 7s) reads as the identity afterwards, off-diagonal zeros included.
#include <gtest/gtest.h>

#include <engine/model.h>
#include <engine/simulation.h>
#include <tes.h>

#include <cstring>

namespace {

TEST(IdentityStart, OverwritesAPrefilledOutputBuffer) {
  const std::string json = R"({"steps": 1, "blocks": [
    {"name": "b", "deliverable": "blk_identity", "parameters": [0, [3, 4], 1, 0, 1, 0, 16, 15, 2.5]},
    {"name": "y", "sink": "npy"}],
    "lines": [{"from": "b:1", "to": "y"}]})";
  engine::SimulationOptions options;
  options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  engine::Simulation sim(engine::parseModel(json, ".", "m"), options);
  sim.compile();
  TesStruct *S = sim.record("b");
  auto *out = static_cast<double *>(tqGetOutputPortSignal(S, 0));
  ASSERT_EQ(tqGetOutputPortWidth(S, 0), 12);
  for (int k = 0; k < 12; ++k) out[k] = 7.0;
  sim.start();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(out[c * 3 + r], r == c ? 2.5 : 0.0) << r << "," << c;
  sim.terminate();
}

}  // namespace
