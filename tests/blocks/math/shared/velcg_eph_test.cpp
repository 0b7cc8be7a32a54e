// The reset-input generator: its condition, compiled and run, fires exactly when the
// simulation's event port does, for every mode, reading the input or the rate-transition buffer;
// initialize sets the state and leaves the buffer, as the run time does; one edge-detection
// function serves every block of one type and mode; a bad mode is refused. Also the knob names an older context publishes.
#include <mathshared/cg_helpers.h>
#include <mathshared/velcg_eph.h>

#include <DSPTesCommon.h>
#include <cg/errors.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cg_test_support.h"

using namespace CG;

namespace {

// Output 0 = reset condition (as a boolean); with a buffer, the reset value is latched first.
class ResetGen : public DSPCGCtx {
 public:
  ResetGen(void *h, int mode, int stateDWork, int portDataDWork)
      : DSPCGCtx(h, 3, 0), eph_(h, mode, 1, stateDWork, portDataDWork, this) {}
  void config() override { mathshared::configOutputAndInitialize(*this); }
  void initialize() override { eph_.initializeEPH(); }
  void output() override {
    eph_.generateEphPrevStateUpdate();
    Node *event = createLocal("bEvent", 8, 1);
    castAssign(event, nullptr, eph_.emitResetEventCondition());
    castAssign(getOutputVar(0), nullptr, appendValueNode(event));
  }

 private:
  mathshared::VELCGEph eph_;
};

void describe(BlockCodeContext &blk, bool buffered) {
  blk.inputs = {{0, 1}, {0, 1}};
  blk.outputs = {{0, 1}};
  blk.dworks = {{"EPHPState", 7, 1}};
  if (buffered) blk.dworks.push_back({"PortDataEPH", 0, 1});
}

std::string simulate(int mode, const std::vector<double> &resets) {
  double value = 0;
  uint32_t state = 5;
  DSPTesCommon::EventPort port(0, &value, 1, mode, &state);
  std::ostringstream out;
  for (double r : resets) {
    value = r;
    out << (port.eventPortHasEvent() ? 1 : 0);
  }
  return out.str();
}

std::string mainFor(const char *prefix, const std::vector<double> &resets, bool buffered, bool readsInput) {
  std::ostringstream m;
  m << "int main(void) { static const double r[] = {";
  for (double v : resets) m << v << ", ";
  m << "0};\n  cg_init_images(); " << prefix << "_initialize();\n";
  // Without a reset nothing reads the buffer, and the program holds none.
  if (buffered && readsInput) m << "  if (" << prefix << "_PortDataEPH[0] != 7) return 3;\n";
  // Without a reset the input is never read (and not declared).
  m << "  for (int k = 0; k < " << resets.size() << "; ++k) { "
    << (readsInput ? std::string(prefix) + "_u1[0] = r[k]; " : std::string("(void)r; ")) << prefix
    << "_output(); printf(\"%d\", (int)" << prefix << "_y0[0]); }\n  return 0; }\n";
  return m.str();
}

const std::vector<double> kResets{0, 1, 1, 0, -1, -1, 0, 0, 2, 0, -3, 1, 0};

class ResetCondition : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(ResetCondition, GeneratedCodeFiresLikeTheEventPort) {
  const auto [mode, buffered] = GetParam();
  ModelCodeUnit unit("m");
  BlockCodeContext blk(unit, "b");
  describe(blk, buffered);
  // A non-zero start shows that initialize sets the edge state and keeps the buffer (an enabled
  // subsystem that turns the block on again finds the reset value latched before).
  blk.dworks[0].initialValue = {1};
  if (buffered) blk.dworks[1].initialValue = {7};
  ASSERT_TRUE(runBlockCodeGen(blk, [&] {
    ResetGen g(&blk, mode, mode >= 1 && mode <= 3 ? 0 : -1, buffered ? 1 : -1);
    g.constructCode();
  })) << blk.error;
  auto run = cgtest::compileAndRun(unit.ctx(), mainFor("b", kResets, buffered, mode != 0));
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, simulate(mode, kResets)) << run.source;
}

INSTANTIATE_TEST_SUITE_P(Modes, ResetCondition,
                         ::testing::Combine(::testing::Values(0, 1, 2, 3, 4), ::testing::Bool()));

TEST(ResetConditionFunction, OneEdgeDetectionFunctionPerTypeAndMode) {
  ModelCodeUnit unit("m");
  BlockCodeContext a(unit, "a"), b(unit, "b"), c(unit, "c");
  for (BlockCodeContext *blk : {&a, &b, &c}) describe(*blk, false);
  for (auto [blk, mode] : {std::pair{&a, 1}, {&b, 1}, {&c, 2}})
    ASSERT_TRUE(runBlockCodeGen(*blk, [&, blk = blk, mode = mode] {
      ResetGen g(blk, mode, 0, -1);
      g.constructCode();
    })) << blk->error;
  int rising = 0, falling = 0;
  for (const Function *f : unit.ctx().functions()) {
    rising += f->name.rfind("VKDSP_EPH_R", 0) == 0;
    falling += f->name.rfind("VKDSP_EPH_F", 0) == 0;
  }
  EXPECT_EQ(rising, 1);
  EXPECT_EQ(falling, 1);
}

TEST(ResetConditionFunction, ModeOutsideTheRangeIsRefused) {
  ModelCodeUnit unit("m");
  BlockCodeContext blk(unit, "b");
  describe(blk, false);
  EXPECT_FALSE(runBlockCodeGen(blk, [&] { mathshared::VELCGEph eph(&blk, 5, 1, 0, -1); }));
  EXPECT_NE(blk.error.find("VELCGEph"), std::string::npos) << blk.error;
}

TEST(ResetConditionFunction, EdgeModeWithoutStateIsRefused) {
  ModelCodeUnit unit("m");
  BlockCodeContext blk(unit, "b");
  describe(blk, false);
  EXPECT_FALSE(runBlockCodeGen(blk, [&] {
    ResetGen g(&blk, 1, -1, -1);
    g.constructCode();
  }));
  EXPECT_NE(blk.error.find("m_ephStateDWorkIndex != EPH_INDEX_NOT_INITIALIZED"), std::string::npos) << blk.error;
}

// Knobs declared, one looked up: the unused one is published with "_" in front, in index order.
class KnobGen : public DSPCGCtx {
 public:
  explicit KnobGen(void *h) : DSPCGCtx(h, 3, 0) {
    declareKnob("CustomProductOutputDataType");
    declareKnob("CustomAccumulatorDataType");
    declareKnob("CustomOutputDataType");
  }
  void config() override { hasOutputFcn(true); }
  void output() override { castAssign(getOutputVar(0), nullptr, logExpr(plus(appendValueNode(getInputRef(0)), appendValueNode(getInputRef(0)), getType(0)), "CustomAccumulatorDataType")); }
};

TEST(KnobNames, UnusedKnobsArePublishedWithAnUnderscore) {
  for (bool inCodeGen : {true, false}) {
    ModelCodeUnit unit("m");
    unit.inCodeGen = inCodeGen;
    BlockCodeContext blk(unit, "b");
    blk.inputs = {{0, 1}};
    blk.outputs = {{0, 1}};
    ASSERT_TRUE(runBlockCodeGen(blk, [&] {
      KnobGen g(&blk);
      g.constructCode();
    })) << blk.error;
    if (inCodeGen)
      EXPECT_EQ(unit.ctx().knobNames, (std::vector<std::string>{"_CustomProductOutputDataType", "CustomAccumulatorDataType",
                                                                "_CustomOutputDataType"}));
    else
      EXPECT_TRUE(unit.ctx().knobNames.empty());
  }
}

}  // namespace
