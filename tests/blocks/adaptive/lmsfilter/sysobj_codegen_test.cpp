// The system-object build's generated code against stepping the object: code generated from a
// set-up sob_lmsfilter, compiled and run on the same frames, gives the object's outputs, bit for
// bit where the operation orders agree (sign-error) and within the rounding of the step term
// otherwise (LMS, normalized LMS).
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>

#include <cstring>
#include <random>
#include <vector>
#include <sysobj_codegen.h>

namespace {

qy::ArrayPtr scalar(double v) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(1, 1, qyREAL));
  *qyGetPr(a.get()) = v;
  return a;
}

qy::ArrayPtr column(const std::vector<double> &v) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(qySize(v.size()), 1, qyREAL));
  std::memcpy(qyGetPr(a.get()), v.data(), v.size() * sizeof(double));
  return a;
}

// The 41 dialog values: algorithm, L, µ from the dialog, leakage, initial weights, weights output.
std::vector<qy::ArrayPtr> parameters(int algorithm, int L, bool weightsOutput) {
  const double defaults[41] = {1, 4, 1, 0.05, 0.99, 0, 0, 0, 0, 0, 16, 15, 0, 16, 15, 0, 32, 30, 0, 32, 30,
                               0, 32, 30, 0, 32, 30, 0, 32, 16, 0, 40, 30, 0, 40, 30, 0, 16, 15, 3, 2};
  std::vector<qy::ArrayPtr> p;
  for (double d : defaults) p.push_back(scalar(d));
  p[0] = scalar(algorithm);
  p[1] = scalar(L);
  p[8] = scalar(weightsOutput ? 1 : 0);
  std::vector<double> w0(static_cast<size_t>(L));
  for (int k = 0; k < L; ++k) w0[size_t(k)] = 0.1 * (k + 1) - 0.2;
  p[5] = column(w0);
  return p;
}

struct Case {
  const char *name;
  int algorithm, L;
  double tolerance;
};

class LmsObjectCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(LmsObjectCodegen, GeneratedCodeEqualsTheObject) {
  const Case &c = GetParam();
  constexpr int kFrame = 8, kSteps = 6;
  std::mt19937 g(3);
  std::normal_distribution<double> nd;
  std::vector<uint8_t> xs, ds, ys, ws;
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_lmsfilter", parameters(c.algorithm, c.L, true), o);
  for (int s = 0; s < kSteps; ++s) {
    std::vector<double> x(kFrame), d(kFrame);
    for (int i = 0; i < kFrame; ++i) x[size_t(i)] = nd(g), d[size_t(i)] = nd(g);
    qy::ArrayPtr xa = column(x), da = column(d);
    std::vector<qy::ArrayPtr> out = obj.step({xa.get(), da.get()});
    ASSERT_EQ(out.size(), 3u);
    auto append = [](std::vector<uint8_t> &to, const void *p, size_t n) {
      to.insert(to.end(), static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n);
    };
    append(xs, x.data(), sizeof(double) * kFrame);
    append(ds, d.data(), sizeof(double) * kFrame);
    append(ys, qyGetPr(out[0].get()), sizeof(double) * kFrame);
    append(ws, qyGetPr(out[2].get()), sizeof(double) * size_t(c.L));
  }

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "f");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec program({&ctx}, {{"x", ctx.inputVar(0)}, {"d", ctx.inputVar(1)}},
                       {{"y", ctx.outputVar(0)}, {"w", ctx.outputVar(2)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {{"x", xs}, {"d", ds}}, kSteps);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  for (const auto &[name, want] : {std::pair{"y", &ys}, std::pair{"w", &ws}}) {
    const CG::SignalComparison cmp = CG::compareSignals(run.sinks[name], *want, CG::TypeFactory::doubleType(), c.tolerance);
    EXPECT_TRUE(cmp.equal) << name << ": " << cmp.message << " at " << cmp.firstMismatch;
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, LmsObjectCodegen,
                         ::testing::Values(Case{"sign_error", 3, 5, 0.0}, Case{"lms", 1, 6, 1e-12},
                                           Case{"normalized_long", 2, 40, 1e-12}),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
