// The event-port code generator: names, assertions, and one sequence table run through the
// simulation's event port and through the compiled generated functions, which must agree
// result for result and state for state (every mode and event type, every sequence of four
// samples over negative, zero and positive values, and the worked sequences as exact fixtures).
#include <cg/block_context.h>
#include <cg/dspcg.h>
#include <cg/errors.h>
#include <eventport/eph_generator.h>
#include <gtest/gtest.h>
#include <tescommon/event_port.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "cg_test_support.h"

namespace {

using CG::Type;
using eventport::EphGenerator;
namespace TF = CG::TypeFactory;

struct EventType {
  const char *cType;
  Type (*irType)();
  int dataTypeId;
  std::vector<int> values;  // sample values that stand for negative, zero and positive (as present)
};

const std::vector<EventType> &eventTypes() {
  static const std::vector<EventType> types = {
      {"double", [] { return TF::doubleType(); }, 0, {-2, 0, 3}},
      {"float", [] { return TF::singleType(); }, 1, {-1, 0, 1}},
      {"int8_t", [] { return TF::intType(8, true); }, 2, {-5, 0, 7}},
      {"uint8_t", [] { return TF::intType(8, false); }, 3, {0, 1, 200}},
      {"int16_t", [] { return TF::intType(16, true); }, 4, {-1, 0, 1}},
      {"uint32_t", [] { return TF::intType(32, false); }, 7, {0, 2}},
      {"int32_t", [] { return TF::intType(32, true); }, 6, {-7, 0, 9}},
      {"uint8_t", [] { return TF::boolType(); }, 8, {0, 1}},
  };
  return types;
}

// Every sequence of n samples over the type's values.
std::vector<std::vector<int>> sequences(const std::vector<int> &values, int n) {
  std::vector<std::vector<int>> out{{}};
  for (int k = 0; k < n; ++k) {
    std::vector<std::vector<int>> next;
    for (const auto &s : out)
      for (int v : values) {
        next.push_back(s);
        next.back().push_back(v);
      }
    out = std::move(next);
  }
  return out;
}

// The simulation's answers for one sequence: result code per sample, then the final state.
std::string simulate(const EventType &t, int mode, const std::vector<int> &seq) {
  unsigned char sample[8] = {};
  uint32_t state = TES_EPH_INITIAL_STATE;
  DSPTesCommon::EventPort port(nullptr, t.dataTypeId, sample, 1, mode, &state);
  std::string out;
  for (int v : seq) {
    switch (t.dataTypeId) {
      case 0: { double d = v; std::memcpy(sample, &d, 8); break; }
      case 1: { float f = static_cast<float>(v); std::memcpy(sample, &f, 4); break; }
      case 2: { int8_t i = static_cast<int8_t>(v); std::memcpy(sample, &i, 1); break; }
      case 3: case 8: { uint8_t u = static_cast<uint8_t>(v); std::memcpy(sample, &u, 1); break; }
      case 4: { int16_t i = static_cast<int16_t>(v); std::memcpy(sample, &i, 2); break; }
      case 6: { int32_t i = v; std::memcpy(sample, &i, 4); break; }
      case 7: { uint32_t u = static_cast<uint32_t>(v); std::memcpy(sample, &u, 4); break; }
    }
    port.eventPortHasEvent();
    out += std::to_string(port.lastResult());
  }
  return out + "[" + std::to_string(state) + "]";
}

// A block generator whose output function only registers the edge-detection functions.
class EphHost : public DSPCG::CoreCtx {
 public:
  explicit EphHost(void *h) : CoreCtx(h, 3, 0) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    for (const EventType &t : eventTypes())
      for (int mode = 1; mode <= 3; ++mode) {
        EphGenerator gen(*this, t.irType(), mode);
        gen.findOrCreateFcn();
        names.push_back(gen.fcnName());
      }
  }
  std::vector<std::string> names;
};

TEST(EphGenerator, NamesByModeAndType) {
  CG::ModelCodeUnit unit("m");
  CG::BlockCodeContext blk(unit, "b");
  std::vector<std::string> names;
  ASSERT_TRUE(CG::runBlockCodeGen(blk, [&] {
    EphHost g(&blk);
    g.constructCode();
    names = g.names;
  })) << blk.error;
  const std::vector<std::string> want = {
      "VKDSP_EPH_R_D",   "VKDSP_EPH_F_D",   "VKDSP_EPH_E_D",   "VKDSP_EPH_R_R",   "VKDSP_EPH_F_R",   "VKDSP_EPH_E_R",
      "VKDSP_EPH_R_S8",  "VKDSP_EPH_F_S8",  "VKDSP_EPH_E_S8",  "VKDSP_EPH_R_U8",  "VKDSP_EPH_F_U8",  "VKDSP_EPH_E_U8",
      "VKDSP_EPH_R_S16", "VKDSP_EPH_F_S16", "VKDSP_EPH_E_S16", "VKDSP_EPH_R_U32", "VKDSP_EPH_F_U32", "VKDSP_EPH_E_U32",
      "VKDSP_EPH_R_S32", "VKDSP_EPH_F_S32", "VKDSP_EPH_E_S32", "VKDSP_EPH_R_B",   "VKDSP_EPH_F_B",   "VKDSP_EPH_E_B"};
  EXPECT_EQ(names, want);
}

TEST(EphGenerator, RefusesLevelAndNoneModesAndWideIntegers) {
  CG::ModelCodeUnit unit("m");
  for (int mode : {0, 4}) {
    CG::BlockCodeContext blk(unit, "b" + std::to_string(mode));
    class Bad : public DSPCG::CoreCtx {
     public:
      Bad(void *h, int m) : CoreCtx(h, 3, 0), m_(m) {}
      void config() override { hasOutputFcn(true); }
      void generateOutputFcn() override { EphGenerator gen(*this, doubleT(), m_); }
      int m_;
    };
    EXPECT_FALSE(CG::runBlockCodeGen(blk, [&] {
      Bad g(&blk, mode);
      g.constructCode();
    }));
    EXPECT_NE(blk.error.find("In EphGenerator: Assertion failed: (m_mode != EVENT_PORT_MODE_NONE) && "
                             "(m_mode != EVENT_PORT_MODE_NONZERO)"),
              std::string::npos)
        << blk.error;
  }
  CG::BlockCodeContext blk(unit, "wide");
  class Wide : public DSPCG::CoreCtx {
   public:
    explicit Wide(void *h) : CoreCtx(h, 3, 0) {}
    void config() override { hasOutputFcn(true); }
    void generateOutputFcn() override { EphGenerator gen(*this, TF::intType(64, true), 1); }
  };
  EXPECT_FALSE(CG::runBlockCodeGen(blk, [&] {
    Wide g(&blk);
    g.constructCode();
  }));
  EXPECT_NE(blk.error.find("In fcnName: Assertion failed: numBits<=32"), std::string::npos) << blk.error;
}

TEST(EphGenerator, SequenceTableAgreesWithTheSimulationsEventPort) {
  CG::ModelCodeUnit unit("m");
  CG::BlockCodeContext blk(unit, "b");
  std::vector<std::string> names;
  ASSERT_TRUE(CG::runBlockCodeGen(blk, [&] {
    EphHost g(&blk);
    g.constructCode();
    names = g.names;
  })) << blk.error;

  // The table: every sequence of four samples (enough to take every transition from every
  // state), per type and mode; the generated program prints the same line per sequence as
  // simulate() does.
  constexpr int kLength = 4;
  std::ostringstream main;
  std::string expected;
  main << "int main(void) {\n  uint32_t s;\n  int k, n;\n";
  size_t fn = 0;
  for (const EventType &t : eventTypes()) {
    const auto table = sequences(t.values, kLength);
    for (int mode = 1; mode <= 3; ++mode, ++fn) {
      main << "  {\n    static const int seq[][" << kLength << "] = {";
      for (const auto &seq : table) {
        main << "{";
        for (int v : seq) main << v << ",";
        main << "},";
        expected += simulate(t, mode, seq) + "\n";
      }
      main << "};\n    for (n = 0; n < " << table.size() << "; ++n) {\n      s = 5u;\n";
      main << "      for (k = 0; k < " << kLength << "; ++k) printf(\"%u\", (unsigned)" << names[fn] << "(("
           << t.cType << ")seq[n][k], &s));\n";
      main << "      printf(\"[%u]\\n\", (unsigned)s);\n    }\n  }\n";
    }
  }
  main << "  return 0;\n}\n";
  const std::string text = main.str();
  auto run = cgtest::compileAndRun(unit.ctx(), text);
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, expected);
}

// The worked sequences: results after each input and the final state, from state 5.
struct Worked {
  int mode;
  int typeIndex;  // into eventTypes()
  std::vector<int> inputs;
  const char *want;
};

TEST(EphGenerator, WorkedSequences) {
  const std::vector<Worked> table = {
      {1, 0, {-1, 0, 1}, "020[2]"},     {1, 0, {-1, 1}, "02[2]"},        {1, 0, {-1, 0, -1}, "020[0]"},
      {1, 0, {-1, 0, 0, 1}, "0202[2]"}, {1, 0, {1, 0, -1}, "000[0]"},    {2, 0, {1, 0, -1}, "030[0]"},
      {2, 0, {1, -1}, "03[0]"},         {2, 0, {1, 0, 0, -1}, "0303[0]"}, {2, 0, {-1, 0, 1}, "000[2]"},
      {3, 0, {-1, 0, -1}, "023[0]"},    {3, 0, {1, 0, 1}, "032[2]"},     {3, 0, {2, 3}, "00[2]"},
      {1, 3, {0, 1, 0, 1}, "0202[2]"},  {1, 7, {0, 1, 0, 1}, "0202[2]"}, {2, 3, {0, 1, 0, 1}, "0030[2]"},
      {2, 7, {0, 1, 0, 1}, "0030[2]"},
  };
  for (const Worked &w : table)
    EXPECT_EQ(simulate(eventTypes()[w.typeIndex], w.mode, w.inputs), w.want) << "mode " << w.mode;
}

}  // namespace
