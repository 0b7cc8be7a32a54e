// sob_interpolate's generated code against stepping the object: the code generated from a set-up
// object, compiled and run on the same inputs, gives the object's output bit for bit (linear and
// FIR, points from the dialog or the port, one set of points or one per channel).
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <sysobj_codegen.h>

namespace {

qy::ArrayPtr matrix(int rows, int cols, const std::vector<double> &columnMajor) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(qySize(rows), qySize(cols), qyREAL));
  std::memcpy(qyGetPr(a.get()), columnMajor.data(), columnMajor.size() * sizeof(double));
  return a;
}

struct Case {
  const char *name;
  int source;  // 1 dialog, 2 port
  int mode;    // 1 linear, 2 FIR
  int pointChannels;
};

class InterpSysObjCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(InterpSysObjCodegen, GeneratedCodeGivesTheObjectsOutput) {
  const Case &c = GetParam();
  const std::vector<double> x = {0.5, -1.0, 2.0, 0.25, 1.5, -0.75, 3.0, 1.0, -2.0, 0.5, 0.0, 4.0};  // 6 x 2
  std::vector<double> pts = {0.0, 1.0, 2.25, 3.5, 5.99, 6.0, 9.0};
  if (c.pointChannels == 2) pts.insert(pts.end(), {1.5, 2.0, 4.75, 5.5, 6.0, -3.0, 2.125});
  const int nPts = 7;
  const std::vector<double> filt = {0.1, 0.9, 0.1, -0.1, 0.2, 0.8, 0.3, 0.05};  // 4 taps x 2 phases
  std::vector<qy::ArrayPtr> params;
  params.push_back(matrix(1, 1, {double(c.source)}));
  params.push_back(c.source == 1 ? matrix(nPts, c.pointChannels, pts) : matrix(1, 1, {1.0}));
  params.push_back(matrix(1, 1, {double(c.mode)}));
  params.push_back(matrix(4, 2, filt));
  params.push_back(matrix(1, 1, {1.0}));
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_interpolate", std::move(params), o);
  std::vector<qy::ArrayPtr> in;
  in.push_back(matrix(6, 2, x));
  if (c.source == 2) in.push_back(matrix(nPts, c.pointChannels, pts));
  std::vector<const qyArray *> args;
  for (const auto &a : in) args.push_back(a.get());
  std::vector<qy::ArrayPtr> y = obj.step(args);

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "f");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  const testsupport::NumberedSignals sources = testsupport::numberedSources(ctx, in);
  CG::ProgramSpec program({&ctx}, sources.signals, {{"y", ctx.outputVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, sources.data, 1);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  const CG::SignalComparison cmp = CG::compareSignals(run.sinks["y"], testsupport::arrayBytes(y[0].get()), CG::TypeFactory::doubleType(), 0);
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
}

INSTANTIATE_TEST_SUITE_P(Cases, InterpSysObjCodegen,
                         ::testing::Values(Case{"linear_dialog", 1, 1, 1}, Case{"fir_dialog", 1, 2, 1},
                                           Case{"fir_dialog_per_channel", 1, 2, 2}, Case{"linear_port", 2, 1, 1},
                                           Case{"fir_port_per_channel", 2, 2, 2}),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
