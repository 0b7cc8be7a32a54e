// The shared operations of the older code-generation context: a while loop with an initialised
// index, products of array elements in a product type, accumulation into an array element.
#include <cgctx/dspcgctx_helpers.h>
#include <gtest/gtest.h>

#include <cg/errors.h>

#include "cg_test_support.h"

using namespace CG;

namespace {

// y0[i] += u0[i] for i from 1 while i < n; y1 = u1[0] * u2[1] (complex, logged part by part),
// y2 = u0[1] * u1[0] (real times complex), y3 = u0[0] * u0[2] in single precision.
class HelperGen : public DSPCGCtx {
 public:
  explicit HelperGen(void *h, bool complexProduct = false) : DSPCGCtx(h, 3, 0), complexProduct_(complexProduct) {
    declareKnob("CustomProductOutputDataType");
    declareKnob("CustomAccumulatorDataType");
  }
  void config() override { hasOutputFcn(true); }
  void output() override {
    Node *i = createLocal("i", 6, 1);
    Node *n = createLocal("n", 6, 1);
    assignNode(n, getVelBlock()->CreateConst(3));
    cgctx::beginWhileWithInit(*this, i, getVelBlock()->CreateConst(1), n, "<");
    cgctx::updateIndexedVar(*this, getOutputVar(0), appendValueNode(i), elementIfMatrix(getInputRef(0), appendValueNode(i)));
    incrementIndexedVar(i, nullptr, getType(6), 1);
    endWhile();
    Node *out = createLocal("out", 0, 1, 1);
    Node *prod = createLocal("prod", complexProduct_ ? getType(0, 1, 1) : getType(0), 1);
    Node *c0 = getVelBlock()->CreateConst(0), *c1 = getVelBlock()->CreateConst(1), *c2 = getVelBlock()->CreateConst(2);
    Node *p = cgctx::multiplyInProdType(*this, out, prod, getInputRef(1), getInputRef(2), c0, c1);
    shapeLogged_ = logExpr(p, "CustomProductOutputDataType", "CustomAccumulatorDataType") == p;
    assignNode(getOutputVar(1), p);
    assignNode(getOutputVar(2), cgctx::multiplyInProdType(*this, out, prod, getInputRef(0), getInputRef(1), c1, c0));
    Node *single = createLocal("single", 1, 1);
    Node *real = cgctx::multiplyInProdType(*this, out, single, getInputRef(0), getInputRef(0), c0, c2);
    // A real product is not the complex shape: it is logged whole, through a call that replaces it.
    Node *loggedReal = logExpr(real, "CustomProductOutputDataType", "CustomAccumulatorDataType");
    realLoggedWhole_ = loggedReal != real;
    assignNode(getOutputVar(3), loggedReal);
  }
  bool shapeLogged_ = false;
  bool realLoggedWhole_ = false;

 private:
  bool complexProduct_;
};

BlockCodeContext &describe(BlockCodeContext &blk) {
  blk.inputs = {{0, 3}, {0, 1, true}, {0, 2, true}};
  blk.outputs = {{0, 3}, {0, 1, true}, {0, 1, true}, {1, 1}};
  return blk;
}

TEST(DSPCGCtxHelpers, LoopProductsAndIndexedUpdateCompileAndCompute) {
  ModelCodeUnit unit("h");
  BlockCodeContext blk(unit, "h");
  describe(blk);
  bool logged = false, realWhole = false;
  ASSERT_TRUE(runBlockCodeGen(blk, [&] {
    HelperGen g(&blk);
    g.constructCode();
    logged = g.shapeLogged_;
    realWhole = g.realLoggedWhole_;
  })) << blk.error;
  EXPECT_TRUE(logged);  // the complex product has the shape the logging recognises
  EXPECT_TRUE(realWhole);
  EXPECT_EQ(unit.ctx().knobNames, (std::vector<std::string>{"CustomProductOutputDataType", "CustomAccumulatorDataType"}));
  auto run = cgtest::compileAndRun(
      unit.ctx(),
      "int main(void) { cg_init_images();\n"
      "  h_u0[0] = 1.5; h_u0[1] = 2; h_u0[2] = -0.5; h_u1[0].re = 1; h_u1[0].im = 2;\n"
      "  h_u2[0].re = 9; h_u2[0].im = 9; h_u2[1].re = 3; h_u2[1].im = -4;\n"
      "  h_y0[0] = 10; h_y0[1] = 20; h_y0[2] = 30; h_output();\n"
      "  printf(\"%g %g %g|%g %g|%g %g|%g\", h_y0[0], h_y0[1], h_y0[2], h_y1[0].re, h_y1[0].im,\n"
      "         h_y2[0].re, h_y2[0].im, (double)h_y3[0]);\n  return 0; }\n");
  EXPECT_RUNS(run);
  // y0[0] untouched (the loop starts at 1); (1 + 2i)(3 - 4i) = 11 + 2i; 2 (1 + 2i) = 2 + 4i.
  EXPECT_EQ(run.run.out, "10 22 29.5|11 2|2 4|-0.75");
}

TEST(DSPCGCtxHelpers, AComplexProductTypeIsAnAssertionFailure) {
  ModelCodeUnit unit("h");
  BlockCodeContext blk(unit, "h");
  describe(blk);
  EXPECT_FALSE(runBlockCodeGen(blk, [&] {
    HelperGen g(&blk, true);
    g.constructCode();
  }));
  EXPECT_NE(blk.error.find("!cg_type_contains_complex_type(getType(prodVar))"), std::string::npos) << blk.error;
}

}  // namespace
