// The older context: knobs, location logging spliced into expressions, and the node builders.
#include <gtest/gtest.h>

#include "cg/dspcgctx.h"
#include "cg/errors.h"
#include "cg_test_support.h"

using namespace CG;
using namespace CG::TypeFactory;

namespace {

// y0 = sum of the real input; y1 = complex product of inputs 1 and 2, logged part by part.
class LoggingGen : public DSPCGCtx {
 public:
  explicit LoggingGen(void *h) : DSPCGCtx(h, 3, 0) {
    declareKnob("CustomAccumulatorDataType");
    declareKnob("CustomProductOutputDataType");
    declareKnob("CustomOutputDataType");
  }
  void config() override { hasOutputFcn(true); }
  void output() override {
    Node *acc = createLocal("acc", 0, 1);
    Node *i = createLocal("i", 6, 1);
    assignNode(acc, getVelBlock()->CreateConst(0));
    beginFor(i, getVelBlock()->CreateConst(3));
    Node *sum = plus(appendValueNode(acc), elementIfMatrix(getInputRef(0), appendValueNode(i)), getType(0));
    assignNode(acc, logExpr(sum, "CustomAccumulatorDataType"));
    endFor(i, 1);
    assignNode(getOutputVar(0), acc);
    // The complex-product shape: join(sub(mul, mul), add(mul, mul)).
    Node *a = getInputRef(1), *b = getInputRef(2);
    auto mul = [&](Node *x, Node *y) { return getVelBlock()->typedBinary(VELCG::kMul, x, y, Type(), getType(0), 3, 0); };
    Node *ar = appendUnaryNode(VELCG::kReal, a), *ai = appendUnaryNode(VELCG::kImag, a);
    Node *br = appendUnaryNode(VELCG::kReal, b), *bi = appendUnaryNode(VELCG::kImag, b);
    Node *re = getVelBlock()->typedBinary(VELCG::kSub, mul(ar, br), mul(ai, bi), Type(), getType(0), 3, 0);
    Node *im = getVelBlock()->typedBinary(VELCG::kAdd, mul(ar, bi), mul(ai, br), Type(), getType(0), 3, 0);
    Node *prod = getVelBlock()->complexJoin(re, im, getType(0, 1, 1));
    Node *logged = logExpr(prod, "CustomProductOutputDataType", "CustomAccumulatorDataType");
    EXPECT_EQ(logged, prod);
    assignNode(getOutputVar(1), logged);
  }
};

TEST(DSPCGCtx, LoggingCallsPassValuesThroughAndKnobsArePublished) {
  ModelCodeUnit unit("log");
  BlockCodeContext blk(unit, "lg");
  blk.inputs = {{0, 3}, {0, 1, true}, {0, 1, true}};
  blk.outputs = {{0, 1}, {0, 1, true}};
  ASSERT_TRUE(runBlockCodeGen(blk, [&] {
    LoggingGen g(&blk);
    g.constructCode();
  })) << blk.error;
  EXPECT_EQ(unit.ctx().knobNames,
            (std::vector<std::string>{"CustomAccumulatorDataType", "CustomProductOutputDataType", "_CustomOutputDataType"}));
  auto run = cgtest::compileAndRun(unit.ctx(),
      "int main(void) { lg_u0[0] = 1.5; lg_u0[1] = 2.25; lg_u0[2] = -0.5; lg_u1[0].re = 1; lg_u1[0].im = 2;\n"
      "  lg_u2[0].re = 3; lg_u2[0].im = -4; cg_loc_logging_enabled = 1; lg_output();\n"
      "  printf(\"%g %g %g|%g %g|%g %g\", lg_y0[0], lg_y1[0].re, lg_y1[0].im, cg_loc_logging_tables[0],\n"
      "         cg_loc_logging_tables[1], cg_loc_logging_tables[2], cg_loc_logging_tables[3]);\n"
      "  return 0; }\n");
  EXPECT_RUNS(run);
  // Values unchanged; ranges: accumulator knob (slot 0) saw 1.5, 3.75, 3.25 and the sums 11, 2;
  // product knob (slot 1) saw 3, -8, -4, 6.
  EXPECT_EQ(run.run.out, "3.25 11 2|1.5 11|-8 6");
  // One call in the loop plus six spliced into the complex product.
  size_t calls = 0;
  for (size_t p = run.source.find("rtLog_dbl("); p != std::string::npos; p = run.source.find("rtLog_dbl(", p + 1)) ++calls;
  EXPECT_EQ(calls, 2u + 1u + 6u) << run.source;  // prototype and definition, then the calls
  // The call appended in the loop is evaluated once and its value reused.
  EXPECT_NE(run.source.find("acc = cg_t;"), std::string::npos) << run.source;
}

TEST(DSPCGCtx, OutsideCodeGenerationKnobsAndLoggingDoNothing) {
  ModelCodeUnit unit("log");
  unit.inCodeGen = false;
  BlockCodeContext blk(unit, "lg");
  blk.inputs = {{0, 3}, {0, 1, true}, {0, 1, true}};
  blk.outputs = {{0, 1}, {0, 1, true}};
  ASSERT_TRUE(runBlockCodeGen(blk, [&] {
    LoggingGen g(&blk);
    g.constructCode();
  })) << blk.error;
  EXPECT_TRUE(unit.ctx().knobNames.empty());
  EXPECT_EQ(unit.ctx().findFunction("rtLog_dbl"), nullptr);
}

TEST(DSPCGCtx, KnobMisuseIsAnAssertion) {
  struct Gen : DSPCGCtx {
    explicit Gen(void *h) : DSPCGCtx(h, 3, 0) {}
    void config() override {}
  };
  ModelCodeUnit unit("k");
  BlockCodeContext blk(unit, "k");
  Gen g(&blk);
  g.declareKnob("A");
  try {
    g.declareKnob("A");
    FAIL();
  } catch (const CodeGenError &e) {
    EXPECT_NE(std::string(e.what()).find("In declareKnob: knob already declared"), std::string::npos);
  }
  try {
    g.indexArg("B");
    FAIL();
  } catch (const CodeGenError &e) {
    EXPECT_NE(std::string(e.what()).find("In indexArg: knob not declared"), std::string::npos);
  }
  Node *lonely = g.getVelBlock()->CreateConst(1);
  CoreConstructionFacade f(unit.ctx().newFunction("f", voidType()), nullptr, nullptr);
  try {
    g.logSubExpr(f, lonely, "A");
    FAIL();
  } catch (const CodeGenError &e) {
    EXPECT_NE(std::string(e.what()).find("In logSubExpr: Assertion failed: parent != NULL"), std::string::npos);
  }
}

}  // namespace
