// The quantizer decoders generate their code from the block's geometry, not from the run-time
// record of their start method: with the record taken away the generated program is the same.
#include <gtest/gtest.h>

#include <cg/model_session.h>
#include <cg/printer.h>
#include <engine/model.h>
#include <engine/simulation.h>
#include <tes.h>

#include <string>
#include <vector>

namespace {

std::string generatedProgram(const std::string &deliverable, bool withoutRecord) {
  const std::string json = R"({"steps": 2, "blocks": [
    {"name": "x", "source": "signal", "value": {"class": "int8", "value": [[1, -3, 9], [2, 0, 4]]}},
    {"name": "dec", "deliverable": ")" + deliverable + R"(",
     "parameters": [1, [[1, 2, 3], [4, 5, 6]], 3, 0, 1, 0, 16, 15]},
    {"name": "y", "sink": "npy"}],
    "lines": [{"from": "x", "to": "dec:1"}, {"from": "dec:1", "to": "y"}]})";
  engine::SimulationOptions options;
  options.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  engine::Simulation sim(engine::parseModel(json, ".", "m"), options);
  sim.start();
  TesStruct *S = sim.record("dec");
  void *record = tqGetUserData(S);
  if (withoutRecord) tqSetUserData(S, nullptr);
  std::vector<CG::ModelLine> lines;
  for (const auto &c : sim.connections()) lines.push_back({c.fromBlock, c.fromPort, c.toBlock, c.toPort});
  CG::ModelCodeGenSession session("m", lines, [&](const std::string &b) { return sim.record(b); });
  sim.generateCode([&](TesStruct_tag *R, const std::string &b) { return session.handleFor(R, b); });
  std::string text = CG::printC(session.unit().ctx());
  tqSetUserData(S, record);
  sim.terminate();
  return text;
}

class DecoderCodeGen : public testing::TestWithParam<const char *> {};

TEST_P(DecoderCodeGen, SameCodeWithoutTheRunTimeRecord) {
  const std::string withRecord = generatedProgram(GetParam(), false);
  EXPECT_NE(withRecord.find("dec_output"), std::string::npos);
  EXPECT_EQ(generatedProgram(GetParam(), true), withRecord);
}

INSTANTIATE_TEST_SUITE_P(Decoders, DecoderCodeGen, testing::Values("blk_sqdecoder", "blk_vqdecoder"));

}  // namespace
