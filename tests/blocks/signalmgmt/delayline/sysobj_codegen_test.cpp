// The delay line's system-object build: its generated code against stepping the object, for a
// circular line with and without the current input, a line shorter than two frames, and one
// shorter than the frame.
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include <sysobj_codegen.h>

namespace {

constexpr int kChannels = 3, kSteps = 6;

qy::ArrayPtr scalar(double v) { return qy::ArrayPtr(qyCreateDoubleScalar(v)); }

qy::ArrayPtr matrix(int rows, int cols, const std::vector<double> &columnMajor) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(rows, cols, qyREAL));
  std::memcpy(qyGetPr(a.get()), columnMajor.data(), columnMajor.size() * sizeof(double));
  return a;
}

struct Case {
  const char *name;
  int M, F, include;
};

class DelayLineSysObjCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(DelayLineSysObjCodegen, GeneratedCodeComputesWhatTheObjectComputes) {
  const Case &c = GetParam();
  std::vector<double> ic(static_cast<size_t>(c.M) * kChannels);
  for (size_t i = 0; i < ic.size(); ++i) ic[i] = 0.5 * i - 3;
  std::vector<qy::ArrayPtr> p;
  p.push_back(scalar(c.M));
  p.push_back(matrix(c.M, kChannels, ic));
  for (double v : {double(c.include), 0.0, 1.0, 1.0}) p.push_back(scalar(v));
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_delayline", std::move(p), o);

  std::vector<uint8_t> xBytes, expected;
  const size_t outBytes = static_cast<size_t>(c.M) * kChannels * sizeof(double);
  for (int s = 0; s < kSteps; ++s) {
    std::vector<double> x(static_cast<size_t>(c.F) * kChannels);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::cos(1.3 * (s * 17 + i));
    const qy::ArrayPtr xa = matrix(c.F, kChannels, x);
    const std::vector<qy::ArrayPtr> y = obj.step({xa.get()});
    const auto *bytes = static_cast<const uint8_t *>(qyGetData(y[0].get()));
    expected.insert(expected.end(), bytes, bytes + outBytes);
    const auto *xb = reinterpret_cast<const uint8_t *>(x.data());
    xBytes.insert(xBytes.end(), xb, xb + x.size() * sizeof(double));
  }

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "rec");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec program({&ctx}, {{"x", ctx.inputVar(0)}}, {{"y", ctx.outputVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {{"x", xBytes}}, kSteps);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  const CG::SignalComparison cmp = CG::compareSignals(run.sinks["y"], expected, CG::TypeFactory::doubleType());
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
}

INSTANTIATE_TEST_SUITE_P(Layouts, DelayLineSysObjCodegen,
                         ::testing::Values(Case{"circular", 7, 2, 0}, Case{"circular_current", 7, 2, 1},
                                           Case{"short_line", 6, 4, 1}, Case{"frame_longer", 2, 3, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
