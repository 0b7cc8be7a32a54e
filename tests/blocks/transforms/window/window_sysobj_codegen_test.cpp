// sob_window's generated code against stepping the object: applying, generating and both, in
// double and single precision, bit for bit (the generated code reads the object's window).
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>
#include <winfcn/window_functions.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <sysobj_codegen.h>

namespace {

qy::ArrayPtr scalar(double v) { return qy::ArrayPtr(qyCreateDoubleScalar(v)); }

struct Case {
  const char *name;
  int mode;  // 1 apply, 2 generate, 3 both
  int type;  // window type
  bool single;
};

class WindowSysObjCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(WindowSysObjCodegen, GeneratedCodeGivesTheObjectsOutputs) {
  winfcn::registerWindowFunctions();
  const Case &c = GetParam();
  const std::vector<double> p = {double(c.mode), 8, 1, 1, double(c.type), 1, 50, 5, 4, -30, 0, 0, 0, 0, 1,
                                 c.single ? 1.0 : 0.0, 16, 15, 2, 16, 15, 2, 32, 30, 2, 16, 15, 3, 1};
  std::vector<qy::ArrayPtr> params;
  for (size_t i = 0; i < p.size(); ++i)
    params.push_back(i == 10 ? qy::ArrayPtr(qyCreateString("")) : scalar(p[i]));
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_window", std::move(params), o);
  std::vector<qy::ArrayPtr> in;
  if (c.mode != 2) {
    const qyClassID cls = c.single ? qySINGLE_CLASS : qyDOUBLE_CLASS;
    const qySize dims[2] = {8, 3};
    in.push_back(qy::ArrayPtr(qyCreateNumericArray(2, dims, cls, qyREAL)));
    for (int i = 0; i < 24; ++i) {
      const double v = 0.37 * i - 3.1;
      if (c.single)
        static_cast<float *>(qyGetData(in[0].get()))[i] = static_cast<float>(v);
      else
        static_cast<double *>(qyGetData(in[0].get()))[i] = v;
    }
  }
  std::vector<const qyArray *> args;
  for (const auto &a : in) args.push_back(a.get());
  std::vector<qy::ArrayPtr> y = obj.step(args);

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "f");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  const testsupport::NumberedSignals sources = testsupport::numberedSources(ctx, in);
  CG::ProgramSpec program({&ctx}, sources.signals, testsupport::numberedSinks(ctx, static_cast<int>(y.size())));
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, sources.data, 1);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  const CG::Type t = c.single ? CG::TypeFactory::singleType() : CG::TypeFactory::doubleType();
  for (size_t k = 0; k < y.size(); ++k) {
    const CG::SignalComparison cmp = CG::compareSignals(run.sinks["y" + std::to_string(k)], testsupport::arrayBytes(y[k].get()), t, 0);
    EXPECT_TRUE(cmp.equal) << "output " << k << ": " << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowSysObjCodegen,
                         ::testing::Values(Case{"apply_hann", 1, 6, false}, Case{"apply_kaiser_single", 1, 8, true},
                                           Case{"generate_blackman", 2, 2, false},
                                           Case{"generate_chebyshev_single", 2, 4, true},
                                           Case{"both_taylor", 3, 9, false}),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
