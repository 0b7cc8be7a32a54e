// The uniform encoder's and decoder's system-object builds generate the same code as the blocks:
// code generated from a set-up object, compiled and run on the frames the object was stepped
// with, gives its codes or values bit for bit.
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>
#include <sysobj_codegen.h>

#include <cstdint>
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

class UniformObjectCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(UniformObjectCodegen, GeneratedCodeEqualsTheObject) {
  const Case &c = GetParam();
  constexpr int kRows = 6, kChannels = 2, kSteps = 4;
  std::vector<qy::ArrayPtr> p;
  for (double v : c.params) p.push_back(scalar(v));
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj(c.deliverable, std::move(p), o);
  std::mt19937 g(44);
  std::uniform_real_distribution<double> u(-1.4, 1.4);
  std::vector<uint8_t> xs, want;
  auto append = [](std::vector<uint8_t> &to, const qyArray *a) {
    const auto *b = static_cast<const uint8_t *>(qyGetData(a));
    to.insert(to.end(), b, b + qyGetNumberOfElements(a) * qyGetElementSize(a));
  };
  for (int s = 0; s < kSteps; ++s) {
    qy::ArrayPtr x(qyCreateNumericMatrix(kRows, kChannels, c.input, qyREAL));
    for (int k = 0; k < kRows * kChannels; ++k) {
      if (c.input == qyDOUBLE_CLASS)
        qyGetPr(x.get())[k] = u(g);
      else
        static_cast<int16_t *>(qyGetData(x.get()))[k] = static_cast<int16_t>(u(g) * 20000);
    }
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
