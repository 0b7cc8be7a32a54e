// The uniform encoder's and decoder's system-object builds generate the same code as the blocks:
// code generated from a set-up object, compiled and run on the frames the object was stepped
// with, gives its codes or values bit for bit, on fixed-size frames and on frames whose row count
// changes at every step.
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>
#include <sysobj_codegen.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

qy::ArrayPtr scalar(double v) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(1, 1, qyREAL));
  *qyGetPr(a.get()) = v;
  return a;
}

struct Case {
  const char *name;
  const char *deliverable;
  std::vector<double> params;
  qyClassID input;
  CG::Type output;
};

// The case's object, made for frames of fixed size or, with largest dimensions, of variable size.
sysobj::SystemObject makeObject(const Case &c, std::vector<std::vector<int>> maxDims = {}) {
  std::vector<qy::ArrayPtr> p;
  for (double v : c.params) p.push_back(scalar(v));
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  o.variableSizeInputs = !maxDims.empty();
  o.maxInputDims = std::move(maxDims);
  return sysobj::SystemObject(c.deliverable, std::move(p), o);
}

// A rows x channels frame of the case's input class, values drawn within about the coder's range.
qy::ArrayPtr randomFrame(const Case &c, int rows, int channels, std::mt19937 &g) {
  std::uniform_real_distribution<double> u(-1.4, 1.4);
  qy::ArrayPtr x(qyCreateNumericMatrix(rows, channels, c.input, qyREAL));
  for (int k = 0; k < rows * channels; ++k) {
    if (c.input == qyDOUBLE_CLASS)
      qyGetPr(x.get())[k] = u(g);
    else
      static_cast<int16_t *>(qyGetData(x.get()))[k] = static_cast<int16_t>(u(g) * 20000);
  }
  return x;
}

class UniformObjectCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(UniformObjectCodegen, GeneratedCodeEqualsTheObject) {
  const Case &c = GetParam();
  constexpr int kRows = 6, kChannels = 2, kSteps = 4;
  sysobj::SystemObject obj = makeObject(c);
  std::mt19937 g(44);
  std::vector<uint8_t> xs, want;
  auto append = [](std::vector<uint8_t> &to, const qyArray *a) {
    const auto *b = static_cast<const uint8_t *>(qyGetData(a));
    to.insert(to.end(), b, b + qyGetNumberOfElements(a) * qyGetElementSize(a));
  };
  for (int s = 0; s < kSteps; ++s) {
    qy::ArrayPtr x = randomFrame(c, kRows, kChannels, g);
    std::vector<qy::ArrayPtr> out = obj.step({x.get()});
    ASSERT_EQ(out.size(), 1u);
    append(xs, x.get());
    append(want, out[0].get());
  }

  CG::ModelCodeUnit unit("uniform");
  CG::BlockCodeContext ctx(unit, "q");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec program({&ctx}, {{"x", ctx.inputVar(0)}}, testsupport::numberedSinks(ctx, 1));
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {{"x", xs}}, kSteps);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  const CG::SignalComparison cmp = CG::compareSignals(run.sinks["y0"], want, c.output, 0.0);
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch;
}

// A variable-size object: frames whose row count changes at every step (empty and one-row ones
// too). The program reads each step's sizes; its output's current dimensions and elements equal
// the object's.
TEST_P(UniformObjectCodegen, GeneratedCodeFollowsAVariableSizeObject) {
  const Case &c = GetParam();
  constexpr int kLargest = 6, kChannels = 2;
  const std::vector<int> rows = {6, 0, 2, 1, 3, 5, 6, 1};
  sysobj::SystemObject obj = makeObject(c, {{kLargest, kChannels}});
  std::mt19937 g(45);
  const size_t inBytes = c.input == qyDOUBLE_CLASS ? sizeof(double) : sizeof(int16_t);
  const size_t outBytes = static_cast<size_t>(c.output.storageBytes());
  std::vector<uint8_t> xs, dims, want, wantDims;
  std::vector<size_t> elements;
  for (int r : rows) {
    qy::ArrayPtr x = randomFrame(c, r, kChannels, g);
    std::vector<qy::ArrayPtr> out = obj.step({x.get()});
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(qyGetM(out[0].get()), static_cast<size_t>(r));
    // The program's input holds the frame packed at the start of the largest buffer.
    std::vector<uint8_t> frame(kLargest * kChannels * inBytes, 0);
    if (r > 0) std::memcpy(frame.data(), qyGetData(x.get()), r * kChannels * inBytes);
    xs.insert(xs.end(), frame.begin(), frame.end());
    const int32_t d[] = {r, kChannels};
    const auto *db = reinterpret_cast<const uint8_t *>(d);
    dims.insert(dims.end(), db, db + sizeof d);
    wantDims.insert(wantDims.end(), db, db + sizeof d);
    const auto *b = static_cast<const uint8_t *>(qyGetData(out[0].get()));
    if (r > 0) want.insert(want.end(), b, b + r * kChannels * outBytes);
    elements.push_back(static_cast<size_t>(r) * kChannels);
  }

  CG::ModelCodeUnit unit("uniform");
  CG::BlockCodeContext ctx(unit, "q");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec program({&ctx}, {{"x", ctx.inputVar(0)}, {"xdims", ctx.inputDimsVar(0)}},
                          {{"y", ctx.outputVar(0)}, {"ydims", ctx.outputDimsVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {{"x", xs}, {"xdims", dims}},
                                                static_cast<int64_t>(rows.size()));
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  EXPECT_EQ(run.sinks["ydims"], wantDims);
  const size_t hitBytes = kLargest * kChannels * outBytes;
  ASSERT_EQ(run.sinks["y"].size(), hitBytes * rows.size());
  std::vector<uint8_t> current;
  for (size_t s = 0; s < elements.size(); ++s)
    current.insert(current.end(), run.sinks["y"].begin() + s * hitBytes,
                   run.sinks["y"].begin() + s * hitBytes + elements[s] * outBytes);
  const CG::SignalComparison cmp = CG::compareSignals(current, want, c.output, 0.0);
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, UniformObjectCodegen,
    ::testing::Values(Case{"encoder_signed_10", "sob_uniformenc", {1.0, 10, 2}, qyDOUBLE_CLASS,
                           CG::TypeFactory::intType(16, true)},
                      Case{"encoder_unsigned_3", "sob_uniformenc", {1.0, 3, 1}, qyDOUBLE_CLASS,
                           CG::TypeFactory::intType(8, false)},
                      Case{"decoder_wrap_single", "sob_uniformdec", {2.0, 9, 2, 2}, qyINT16_CLASS,
                           CG::TypeFactory::singleType()},
                      Case{"decoder_saturate_double", "sob_uniformdec", {2.0, 9, 1, 1}, qyINT16_CLASS,
                           CG::TypeFactory::doubleType()}),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
