// The factorization blocks size their outputs from an N x N input. When the block an output feeds
// settles that output's size first, the input arriving later must still agree with it: the block
// (or, for a size the block already passed back to its input, the engine) refuses the model with
// an id before any run, instead of factoring N x N elements into a smaller buffer. The models run
// in-process, so the sanitizer build reports any write past a port buffer.
#include <engine/diagnostic.h>
#include <engine/model.h>
#include <engine/simulation.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

struct Block {
  const char *deliverable;
  const char *parameters;
  int outputs;
};

const std::map<std::string, Block> kBlocks = {
    {"lu", {"blk_lufactor", "[1, 1, [], [], 0, 32, 16, 0, 32, 16, 0, 16, 8, 3, 1]", 3}},
    {"ldl", {"blk_ldlfactor", "[3, [], [], 2, 16, 15, 0, 32, 16, 0, 32, 16, 0, 16, 8, 3, 1]", 1}},
    {"chol", {"blk_cholesky", "[3]", 1}},
};

// A 3 x 3 constant into the block; each output feeds a sink, or, when `asks` names it, a block
// that asks for those dimensions. With `through`, a pass-through block listed after the factoring
// block feeds its input, so the engine settles the block's outputs from behind before its input;
// without, the input is settled first.
std::string modelText(const Block &b, const std::map<int, std::string> &asks, bool through) {
  std::string blocks = R"({"name": "A", "source": "constant", "value": [[4, 2, 0.6], [2, 5, 1.5], [0.6, 1.5, 3]]},)";
  blocks += std::string(R"({"name": "b", "deliverable": ")") + b.deliverable + R"(", "parameters": )" + b.parameters + "}";
  std::string lines;
  if (through) {
    blocks += R"(, {"name": "through", "deliverable": "tst_eng_passthrough", "parameters": []})";
    lines = R"({"from": "A", "to": "through"}, {"from": "through", "to": "b:1"})";
  } else {
    lines = R"({"from": "A", "to": "b:1"})";
  }
  for (int k = 1; k <= b.outputs; ++k) {
    const std::string port = std::to_string(k);
    const auto ask = asks.find(k);
    const std::string name = (ask == asks.end() ? "y" : "ask") + port;
    if (ask == asks.end())
      blocks += R"(, {"name": ")" + name + R"(", "sink": "npy"})";
    else
      blocks += R"(, {"name": ")" + name + R"(", "deliverable": "tst_eng_fixed", "parameters": [-1, )" + ask->second +
                ", 0, 0]}";
    lines += R"(, {"from": "b:)" + port + R"(", "to": ")" + name + R"("})";
  }
  return R"({"steps": 1, "blocks": [)" + blocks + R"(], "lines": [)" + lines + "]}";
}

// seed > 0: the engine visits blocks and ports in an order shuffled by that seed.
engine::SimulationOptions options(uint32_t seed) {
  engine::SimulationOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  o.permutePropagation = seed > 0;
  o.permutationSeed = seed;
  return o;
}

// The id the run stops with; empty when it runs through (its sinks' values then in `sinks`).
std::string runModel(const std::string &json, std::map<std::string, std::vector<double>> *sinks = nullptr,
                     uint32_t seed = 0) {
  const auto folder = std::filesystem::temp_directory_path() / ("linalg_square_ports_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  struct Cleanup {
    std::filesystem::path p;
    ~Cleanup() { std::filesystem::remove_all(p); }
  } cleanup{folder};
  try {
    engine::Simulation sim(engine::parseModel(json, folder.string(), "m"), options(seed));
    sim.run();
    if (sinks)
      for (const auto &r : sim.sinkRecords()) {
        auto &v = (*sinks)[r.name];
        for (int64_t i = 0; i < r.signal.numberOfElements(); ++i) v.push_back(r.signal.valueAt(i));
      }
  } catch (const engine::EngineError &e) {
    return e.diagnostic().id;
  }
  return "";
}

struct Refusal {
  const char *block;
  std::map<int, std::string> asks;
  bool through;
  const char *id;
};

const Refusal kRefusals[] = {
    // An output settled from behind as a scalar, then the 3 x 3 input: the block's own refusal.
    {"ldl", {{1, "[1]"}}, true, "dspshared:block:outputNotSquareMatrix"},
    {"chol", {{1, "[1]"}}, true, "dspshared:block:outputNotSquareMatrix"},
    {"lu", {{1, "[1]"}}, true, "dspshared:block:outputNotSquareMatrix"},
    {"lu", {{1, "[1, 1]"}}, true, "dspshared:block:outputNotSquareMatrix"},
    // P asked as a scalar sizes LU as 1 x 1 before the input arrives.
    {"lu", {{2, "[1]"}}, true, "dspshared:block:outputNotSquareMatrix"},
    // A square of another order from behind: the block passes it back to its input, and the
    // engine refuses the line from the 3 x 3 source.
    {"ldl", {{1, "[2, 2]"}}, true, "dsphost:engine:portMismatch"},
    {"chol", {{1, "[2, 2]"}}, true, "dsphost:engine:portMismatch"},
    {"lu", {{1, "[2, 2]"}}, true, "dsphost:engine:portMismatch"},
    {"lu", {{2, "[2]"}}, true, "dsphost:engine:portMismatch"},
    // The input settled first from in front: the outputs follow it, and the engine refuses the
    // line to the block that asks for another size.
    {"ldl", {{1, "[1]"}}, false, "dsphost:engine:portMismatch"},
    {"chol", {{1, "[2, 2]"}}, false, "dsphost:engine:portMismatch"},
    {"lu", {{1, "[1]"}}, false, "dsphost:engine:portMismatch"},
    {"lu", {{2, "[1]"}}, false, "dsphost:engine:portMismatch"},
};

TEST(LinalgSquarePortSizes, SizesThatDisagreeWithTheInputAreRefusedWithAnId) {
  for (const Refusal &r : kRefusals) {
    const std::string json = modelText(kBlocks.at(r.block), r.asks, r.through);
    EXPECT_EQ(runModel(json), r.id) << json;
  }
}

TEST(LinalgSquarePortSizes, NoPropagationOrderLetsAMismatchThrough) {
  // Whichever port the engine settles first, the block or the engine refuses the model.
  for (uint32_t seed = 1; seed <= 16; ++seed)
    for (const Refusal &r : kRefusals) {
      const std::string json = modelText(kBlocks.at(r.block), r.asks, r.through);
      const std::string id = runModel(json, nullptr, seed);
      EXPECT_TRUE(id == "dspshared:block:outputNotSquareMatrix" || id == "dsphost:engine:portMismatch")
          << "seed " << seed << ": " << (id.empty() ? "ran through" : id) << "\n" << json;
    }
}

TEST(LinalgSquarePortSizes, SizesAskedFromBehindThatFitGiveThePlainModelsResults) {
  for (const auto &[name, block] : kBlocks) {
    std::map<int, std::string> asks = {{1, "[3, 3]"}};
    if (block.outputs > 1) asks[2] = "[3]";
    EXPECT_EQ(runModel(modelText(block, asks, true)), "") << name;
    std::map<std::string, std::vector<double>> plain, behind;
    ASSERT_EQ(runModel(modelText(block, {}, false), &plain), "") << name;
    ASSERT_EQ(runModel(modelText(block, {}, true), &behind), "") << name;
    EXPECT_FALSE(plain.empty()) << name;
    EXPECT_EQ(plain, behind) << name;
  }
}

}  // namespace
