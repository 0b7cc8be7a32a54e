// The chirp's system-object build generates the same code as the block: code generated from a
// set-up sob_chirp, compiled and run for as many hits as the object was stepped, gives its frames
// bit for bit (each sweep kind, both directions, double and single output).
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>
#include <sysobj_codegen.h>

#include <cstdint>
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
  int kind, mode;
  double f0, f1;
  int outputType;  // 1 double, 2 single
};

class ChirpObjectCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(ChirpObjectCodegen, GeneratedCodeEqualsTheObject) {
  const Case &c = GetParam();
  constexpr int kFrame = 8, kSteps = 30;
  std::vector<qy::ArrayPtr> p;
  for (double v : {double(c.kind), double(c.mode), c.f0, c.f1, 0.05, 0.06, 0.3, 1e-3, double(kFrame),
                   double(c.outputType), 1.0})
    p.push_back(scalar(v));
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_chirp", std::move(p), o);
  std::vector<uint8_t> want;
  for (int s = 0; s < kSteps; ++s) {
    std::vector<qy::ArrayPtr> out = obj.step({});
    ASSERT_EQ(out.size(), 1u);
    const auto *bytes = static_cast<const uint8_t *>(qyGetData(out[0].get()));
    want.insert(want.end(), bytes, bytes + qyGetNumberOfElements(out[0].get()) * qyGetElementSize(out[0].get()));
  }

  CG::ModelCodeUnit unit("chirp");
  CG::BlockCodeContext ctx(unit, "c");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec program({&ctx}, {}, testsupport::numberedSinks(ctx, 1));
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {}, kSteps);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  const CG::Type t = c.outputType == 2 ? CG::TypeFactory::singleType() : CG::TypeFactory::doubleType();
  const CG::SignalComparison cmp = CG::compareSignals(run.sinks["y0"], want, t, 0.0);
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, ChirpObjectCodegen,
                         ::testing::Values(Case{"swept_cosine_bidirectional", 1, 2, 20.0, 400.0, 1},
                                           Case{"linear_falling_single", 2, 1, 400.0, 30.0, 2},
                                           Case{"log_bidirectional_single", 3, 2, 25.0, 300.0, 2},
                                           Case{"quadratic_falling_bidirectional", 4, 2, 350.0, 10.0, 1}),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
