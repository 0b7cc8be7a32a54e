// A block's code-generation description taken from its instance record.
#include <gtest/gtest.h>

#include <tes_engine.h>

#include "cg/dspcg.h"
#include "cg/record_binding.h"
#include "cg/errors.h"
#include "cg/velcg.h"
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

// A variable-size block's output function starts with the current output dimensions the host
// derives as in simulation: an output declared the same as an input takes its current
// dimensions, and a dimensions rule's code-generation part runs; the block's own statements
// follow and have the last word.
TEST(RecordBinding, OutputDimensionsDeclaredByTheBlockAreSetInItsOutputFunction) {
  tes::RecordPtr model(tes::createModelRecord("rb"));
  tes::RecordPtr S(tes::createBlockRecord(model.get(), {"blk_test", "rb/Vs", {}}));
  ASSERT_TRUE(tqSetNumInputPorts(S.get(), 1));
  ASSERT_TRUE(tqSetNumOutputPorts(S.get(), 3));
  tqSetInputPortVectorDimension(S.get(), 0, 4);
  tqSetInputPortDimensionsMode(S.get(), 0, 1);
  tqSetInputPortDataType(S.get(), 0, 0);
  tqSetInputPortComplexSignal(S.get(), 0, 0);
  for (int q = 0; q < 3; ++q) {
    tqSetOutputPortVectorDimension(S.get(), q, 4);
    tqSetOutputPortDimensionsMode(S.get(), q, 1);
    tqSetOutputPortDataType(S.get(), q, 0);
    tqSetOutputPortComplexSignal(S.get(), q, 0);
  }
  ASSERT_TRUE(tqSetInputPortDimsSameAsOutputPortDims(S.get(), 0, 0));
  ASSERT_TRUE(tqSetInputPortDimsSameAsOutputPortDims(S.get(), 0, 2));
  const int dependsOn[1] = {0};
  TesDimsDependInfo rule;
  rule.inputPorts = dependsOn;
  rule.numInputPorts = 1;
  rule.cgRule = [](TesStruct *, VELCG::CGIR_Block_IF *block, int outPort) {
    block->setOutputDim(outPort, 0, block->currentInputDim(0, 0));
  };
  ASSERT_TRUE(tqAddOutputDimsDependencyRule(S.get(), 1, &rule));

  ModelCodeUnit unit("rb");
  BlockCodeContext ctx(unit, "vs");
  describeBlockFromRecord(ctx, S.get());
  // Output 3 is the block's own business: it sets 1 whatever the input.
  struct Own : DSPCG::CoreCtx {
    explicit Own(void *h) : CoreCtx(h, 3, 0) {}
    void config() override { hasOutputFcn(true); }
    void generateOutputFcn() override { append(getOutputDimSizeIdxRef(2, 0) = int64_t(1)); }
  };
  ASSERT_TRUE(runBlockCodeGen(ctx, [&] { Own g(&ctx); g.constructCode(); })) << ctx.error;
  auto run = cgtest::compileAndRun(unit.ctx(),
      "int main(void) { cg_init_images();\n"
      "  for (int n = 0; n < 3; ++n) { vs_u0_dims[0] = n; vs_output();\n"
      "    printf(\"%d %d %d \", (int)vs_y0_dims[0], (int)vs_y1_dims[0], (int)vs_y2_dims[0]); }\n  return 0; }\n");
  EXPECT_RUNS(run);
  EXPECT_EQ(run.run.out, "0 0 1 1 1 1 2 2 1 ");
}

}  // namespace

#include <cstring>

#include "cg/model_session.h"

namespace {

template <typename T>
std::vector<uint8_t> bytesOf(const std::vector<T> &v) {
  std::vector<uint8_t> b(v.size() * sizeof(T));
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

// Two blocks with records between a host source and two host sinks, one of them fed directly by
// the source: storage follows the lines, and the program runs the blocks in execution order.
TEST(ModelSession, LinesBindStorageAndMakeSourcesAndSinks) {
  tes::RecordPtr model(tes::createModelRecord("sess"));
  auto makeBlock = [&](const char *path, bool withParam) {
    tes::RecordPtr S(tes::createBlockRecord(model.get(), {"blk_test", path, {}}));
    tqSetNumInputPorts(S.get(), 1);
    tqSetNumOutputPorts(S.get(), 1);
    tqSetInputPortVectorDimension(S.get(), 0, 2);
    tqSetOutputPortVectorDimension(S.get(), 0, 2);
    for (int p : {0}) {
      tqSetInputPortDataType(S.get(), p, 0);
      tqSetOutputPortDataType(S.get(), p, 0);
      tqSetInputPortComplexSignal(S.get(), p, 0);
      tqSetOutputPortComplexSignal(S.get(), p, 0);
    }
    if (withParam) {
      tqSetNumRunTimeParams(S.get(), 1);
      const double g = 3.0;
      const int dims[2] = {1, 1};
      tqCreateRunTimeParamFromData(S.get(), &g, 2, dims, 0, 0, 0, 0, nullptr, 0, "GAIN", 0, 0);
    } else {
      tqSetNumDWork(S.get(), 1);
      tqSetDWorkName(S.get(), 0, "STATE");
      tqSetDWorkWidth(S.get(), 0, 2);
      tqSetDWorkDataType(S.get(), 0, 0);
      tqSetDWorkComplexSignal(S.get(), 0, 0);
    }
    return S;
  };
  tes::RecordPtr gain = makeBlock("sess/Gain 1", true), acc = makeBlock("sess/Acc", false);
  std::vector<ModelLine> lines = {{"In", 0, "Gain 1", 0}, {"Gain 1", 0, "Acc", 0}, {"Acc", 0, "Out", 0}, {"In", 0, "Raw", 0}};
  ModelCodeGenSession session("sess", lines, [&](const std::string &b) -> TesStruct_tag * {
    return b == "Gain 1" ? gain.get() : b == "Acc" ? acc.get() : nullptr;
  });
  struct GainGen : DSPCG::CoreCtx {
    explicit GainGen(void *h) : CoreCtx(h, 3, 0) {}
    void config() override { hasOutputFcn(true); }
    void generateOutputFcn() override {
      append(getOutputNumRef(0)[int64_t(0)] = getInputNumRef(0)[int64_t(0)] * getParamNumRef(0));
      append(getOutputNumRef(0)[int64_t(1)] = getInputNumRef(0)[int64_t(1)] * getParamNumRef(0));
    }
  };
  struct AccGen : DSPCG::CoreCtx {
    explicit AccGen(void *h) : CoreCtx(h, 3, 0) {}
    void config() override {
      hasOutputFcn(true);
      hasUpdateFcn(true);
    }
    void generateOutputFcn() override {
      for (int64_t i : {0, 1}) append(getOutputNumRef(0)[i] = getInputNumRef(0)[i] + getDWorkNumRef(0)[i]);
    }
    void generateUpdateFcn() override { append(getDWorkNumRef(0) = getOutputNumRef(0)); }
  };
  // The engine's order of method code 135: execution order.
  for (const char *b : {"Gain 1", "Acc"}) {
    auto *ctx = static_cast<BlockCodeContext *>(session.handleFor(nullptr, b));
    ASSERT_TRUE(runBlockCodeGen(*ctx, [&] {
      if (std::string(b) == "Acc") {
        AccGen g(ctx);
        g.constructCode();
      } else {
        GainGen g(ctx);
        g.constructCode();
      }
    })) << ctx->error;
  }
  ProgramSpec programSpec = session.program({"In", "Gain 1", "Acc", "Out", "Raw"});
  ASSERT_EQ(programSpec.blocks.size(), 2u);
  ASSERT_EQ(programSpec.sources.size(), 1u);
  EXPECT_EQ(programSpec.sources[0].name, "In_0");
  ASSERT_EQ(programSpec.sinks.size(), 2u);
  const std::vector<double> x = {1, 2, 3, 4, 5, 6};
  ProgramRun run = compileAndRunProgram(session.unit(), programSpec, {{"In_0", bytesOf(x)}}, 3);
  ASSERT_TRUE(run.compiled) << run.diagnostics << run.source;
  ASSERT_TRUE(run.ran) << run.diagnostics;
  EXPECT_EQ(run.sinks["Raw"], bytesOf(x));
  EXPECT_EQ(run.sinks["Out"], bytesOf(std::vector<double>{3, 6, 12, 18, 27, 36}));  // running sums of 3x
  EXPECT_EQ(session.sinkSignals().at("Out"), std::make_pair(std::string("Out"), 0));
  EXPECT_THROW(session.context("In"), CodeGenError);
}

}  // namespace
