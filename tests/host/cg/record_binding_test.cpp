// A block's code-generation description taken from its instance record.
#include <gtest/gtest.h>

#include <tes_engine.h>

#include "cg/dspcg.h"
#include "cg/record_binding.h"
#include "cg_test_support.h"

using namespace CG;

namespace {

TEST(RecordBinding, PortsWorkVectorsAndRunTimeParametersComeFromTheRecord) {
  tes::RecordPtr model(tes::createModelRecord("rb"));
  tes::RecordPtr S(tes::createBlockRecord(model.get(), {"blk_test", "rb/Filter", {}}));
  const int fx = tqRegisterFixPtDataType(S.get(), true, 16, 15, false);
  ASSERT_GE(fx, 9);
  ASSERT_TRUE(tqSetNumInputPorts(S.get(), 1));
  ASSERT_TRUE(tqSetNumOutputPorts(S.get(), 1));
  tqSetInputPortVectorDimension(S.get(), 0, 4);
  tqSetOutputPortVectorDimension(S.get(), 0, 4);
  tqSetInputPortDataType(S.get(), 0, fx);
  tqSetOutputPortDataType(S.get(), 0, 0);
  tqSetInputPortComplexSignal(S.get(), 0, 0);
  tqSetOutputPortComplexSignal(S.get(), 0, 1);
  ASSERT_TRUE(tqSetNumDWork(S.get(), 1));
  tqSetDWorkName(S.get(), 0, "FILT_STATES");
  tqSetDWorkWidth(S.get(), 0, 3);
  tqSetDWorkDataType(S.get(), 0, 1);
  tqSetDWorkComplexSignal(S.get(), 0, 0);
  ASSERT_TRUE(tqSetNumRunTimeParams(S.get(), 1));
  const int16_t coeffs[3] = {16384, -32768, 7};
  const int dims[2] = {1, 3};
  ASSERT_TRUE(tqCreateRunTimeParamFromData(S.get(), coeffs, 2, dims, fx, 0, 0, 0, nullptr, 0, "RTP1COEFF", fx, 0));

  ModelCodeUnit unit("rb");
  BlockCodeContext ctx(unit, "filter");
  describeBlockFromRecord(ctx, S.get());
  ASSERT_EQ(ctx.inputs.size(), 1u);
  EXPECT_EQ(ctx.inputs[0].width, 4);
  EXPECT_EQ(ctx.inputs[0].dataTypeId, fx);
  EXPECT_TRUE(ctx.outputs[0].complex);
  ASSERT_EQ(ctx.dworks.size(), 1u);
  EXPECT_EQ(ctx.dworks[0].name, "FILT_STATES");
  EXPECT_EQ(ctx.dworks[0].width, 3);
  ASSERT_EQ(ctx.params.size(), 1u);
  EXPECT_EQ(ctx.params[0].name, "RTP1COEFF");
  EXPECT_EQ(ctx.params[0].initialBytes.size(), 6u);
  EXPECT_EQ(ctx.typeOfId(fx), TypeFactory::fixptType(true, 16, 15));
  // The parameter's image reaches the generated program unchanged.
  struct Copy : DSPCG::CoreCtx {
    explicit Copy(void *h) : CoreCtx(h, 3, 0) {}
    void config() override { hasOutputFcn(true); }
    void generateOutputFcn() override {
      DSPCG::IdxRef i = localIdxVar(sint32T(), "i");
      beginCFor(i = int64_t(0), i < 3, ++i);
      append(getOutputNumRef(0)[i] = getParamNumRef(0)[i]);
      endCFor();
    }
  };
  ASSERT_TRUE(runBlockCodeGen(ctx, [&] { Copy g(&ctx); g.constructCode(); })) << ctx.error;
  auto run = cgtest::compileAndRun(unit.ctx(),
      "int main(void) { cg_init_images(); filter_output();\n"
      "  for (int i = 0; i < 3; ++i) printf(\"%.17g %g \", filter_y0[i].re, filter_y0[i].im);\n  return 0; }\n");
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, "0.5 0 -1 0 0.000213623046875 0 ");
}

}  // namespace
