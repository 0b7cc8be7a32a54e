// The system-object build's generated code against stepping the object: linear, FIR and Farrow
// delays of two channels with a delay per sample, generated, compiled and run on the same frames
// (the output reads the frame from the input, the update stores it).
#include <cg/block_context.h>
#include <cg/program.h>
#include <cg/record_binding.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFrame = 4, kChannels = 2, kSteps = 5, kMaxDelay = 9;

qy::ArrayPtr scalar(double v) { return qy::ArrayPtr(qyCreateDoubleScalar(v)); }

qy::ArrayPtr matrix(int rows, int cols, const std::vector<double> &columnMajor) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(rows, cols, qyREAL));
  std::memcpy(qyGetPr(a.get()), columnMajor.data(), columnMajor.size() * sizeof(double));
  return a;
}

// The 35 dialog values: mode, maximum delay, frames, the filter; the rest pass the checks.
std::vector<qy::ArrayPtr> parameters(int mode, int rows, int cols, const std::vector<double> &filter) {
  const double rest[] = {0.0, 0, 4, 8, 0, 1, 1, 0, 0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 32, 30,
                         0,   32, 30, 0, 32, 30, 0, 16, 15, 3, 1};
  std::vector<qy::ArrayPtr> p;
  p.push_back(scalar(mode));
  p.push_back(scalar(kMaxDelay));
  p.push_back(scalar(1));
  p.push_back(filter.empty() ? qy::ArrayPtr(qyCreateDoubleMatrix(0, 0, qyREAL)) : matrix(rows, cols, filter));
  for (double v : rest) p.push_back(scalar(v));
  return p;
}

struct Case {
  const char *name;
  int mode, rows, cols;
};

class SysObjCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(SysObjCodegen, GeneratedCodeComputesWhatTheObjectComputes) {
  const Case &c = GetParam();
  std::vector<double> filter(static_cast<size_t>(c.rows) * c.cols);
  for (size_t i = 0; i < filter.size(); ++i) filter[i] = std::sin(0.7 * i + 0.2) / c.rows;
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_vardelay", parameters(c.mode, c.rows, c.cols, filter), o);

  std::vector<uint8_t> xBytes, dBytes, expected;
  for (int s = 0; s < kSteps; ++s) {
    std::vector<double> x(kFrame * kChannels), d(kFrame);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::cos(1.3 * (s * 8 + i));
    for (int i = 0; i < kFrame; ++i) d[i] = std::fmod(2.37 * (s * kFrame + i), kMaxDelay + 1.5);
    const qy::ArrayPtr xa = matrix(kFrame, kChannels, x), da = matrix(kFrame, 1, d);
    const std::vector<qy::ArrayPtr> y = obj.step({xa.get(), da.get()});
    const auto *bytes = static_cast<const uint8_t *>(qyGetData(y[0].get()));
    expected.insert(expected.end(), bytes, bytes + x.size() * sizeof(double));
    const auto *xb = reinterpret_cast<const uint8_t *>(x.data()), *db = reinterpret_cast<const uint8_t *>(d.data());
    xBytes.insert(xBytes.end(), xb, xb + x.size() * sizeof(double));
    dBytes.insert(dBytes.end(), db, db + d.size() * sizeof(double));
  }

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "rec");
  CG::describeBlockFromRecord(ctx, obj.record());
  bool generated = false;
  ASSERT_TRUE(CG::runBlockCodeGen(ctx, [&] { generated = obj.generateCode(&ctx); })) << ctx.error;
  ASSERT_TRUE(generated);
  CG::ProgramSpec program({&ctx}, {{"x", ctx.inputVar(0)}, {"d", ctx.inputVar(1)}}, {{"y", ctx.outputVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {{"x", xBytes}, {"d", dBytes}}, kSteps);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  // The object's output reads the current frame from its input (the frame's own samples).
  EXPECT_NE(run.source.find("inBase"), std::string::npos) << run.source;
  const CG::SignalComparison cmp = CG::compareSignals(run.sinks["y"], expected, CG::TypeFactory::doubleType());
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
}

TEST(SysObjCodegenRefusal, VariableSizeSignalsAreRefused) {
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  o.variableSizeInputs = true;
  sysobj::SystemObject obj("sob_vardelay", parameters(1, 0, 0, {}), o);
  const qy::ArrayPtr x = matrix(kFrame, kChannels, std::vector<double>(kFrame * kChannels, 1.0));
  const qy::ArrayPtr d = matrix(1, 1, {2.0});
  obj.step({x.get(), d.get()});
  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "rec");
  CG::describeBlockFromRecord(ctx, obj.record());
  bool generated = false;
  CG::runBlockCodeGen(ctx, [&] { generated = obj.generateCode(&ctx); });
  EXPECT_FALSE(generated && ctx.error.empty());
  const char *status = tqGetErrorStatus(obj.record());
  const std::string reported = ctx.error + (status ? status : "");
  EXPECT_NE(reported.find("varSizeCodeGenNotSupported"), std::string::npos) << reported << " generated " << generated;
}

INSTANTIATE_TEST_SUITE_P(Modes, SysObjCodegen,
                         ::testing::Values(Case{"linear", 1, 0, 0}, Case{"fir", 2, 6, 4}, Case{"farrow", 3, 4, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
