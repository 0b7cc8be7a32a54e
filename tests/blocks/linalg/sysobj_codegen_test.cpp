// The system-object builds' generated code against stepping the objects: the code generated from
// a set-up sob_lufactor, sob_ldlfactor or sob_fwdbacksubst, compiled and run on the same inputs,
// gives the objects' outputs (LU and substitution bit for bit; LDL' to its last-bit difference:
// the generated code divides where the simulation multiplies by the reciprocal).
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

std::vector<qy::ArrayPtr> parameters(const std::vector<double> &values) {
  std::vector<qy::ArrayPtr> p;
  for (double v : values) p.push_back(matrix(1, 1, {v}));
  return p;
}

struct Case {
  const char *name;
  const char *deliverable;
  std::vector<double> params;
  std::vector<std::vector<double>> inputs;  // square 3 x 3 matrices, or 3 x 3 and 3 x 2
  double tolerance;
};

class LinalgSysObjCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(LinalgSysObjCodegen, GeneratedCodeGivesTheObjectsOutputs) {
  const Case &c = GetParam();
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  std::vector<qy::ArrayPtr> params = parameters(c.params);
  // The minimum and maximum are empty.
  const int minIndex = std::string(c.deliverable) == "sob_lufactor" ? 2 : std::string(c.deliverable) == "sob_ldlfactor" ? 1 : 3;
  params[minIndex] = qy::ArrayPtr(qyCreateDoubleMatrix(0, 0, qyREAL));
  params[minIndex + 1] = qy::ArrayPtr(qyCreateDoubleMatrix(0, 0, qyREAL));
  sysobj::SystemObject obj(c.deliverable, std::move(params), o);
  std::vector<qy::ArrayPtr> in;
  std::vector<const qyArray *> args;
  for (const auto &v : c.inputs) {
    in.push_back(matrix(3, static_cast<int>(v.size() / 3), v));
    args.push_back(in.back().get());
  }
  std::vector<qy::ArrayPtr> y = obj.step(args);

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "f");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  const testsupport::NumberedSignals sources = testsupport::numberedSources(ctx, in);
  CG::ProgramSpec program({&ctx}, sources.signals, {{"y", ctx.outputVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, sources.data, 1);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  const CG::SignalComparison cmp =
      CG::compareSignals(run.sinks["y"], testsupport::arrayBytes(y[0].get()), CG::TypeFactory::doubleType(), c.tolerance);
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
}

const std::vector<double> kMatrix = {1, 3, -2, 2, 4, 0.75, -0.5, 1.25, 1};
const std::vector<double> kHpd = {4, 2, 1, 2, 3, 0.5, 1, 0.5, 2.25};
const std::vector<double> kUpper = {2, 0, 0, 0.5, 4, 0, -1.25, 0.75, 3};
const std::vector<double> kRhs = {1, 3, 5, 2, -4, 6.5};

// Row-major code generation: the generated LU function reads and writes the matrix row by row.
// Fed the transposed matrix (the same matrix in row-major storage), it must give the object's
// factors transposed and the same pivots and flag, bit for bit.
class LinalgRowMajorLU : public ::testing::TestWithParam<double> {};

std::vector<double> transposed(const std::vector<double> &a, int n) {
  std::vector<double> t(a.size());
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) t[size_t(j + i * n)] = a[size_t(i + j * n)];
  return t;
}

TEST_P(LinalgRowMajorLU, TransposedStorageGivesTheSameFactors) {
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  std::vector<qy::ArrayPtr> params = parameters({1, GetParam(), 0, 0, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1});
  params[2] = qy::ArrayPtr(qyCreateDoubleMatrix(0, 0, qyREAL));
  params[3] = qy::ArrayPtr(qyCreateDoubleMatrix(0, 0, qyREAL));
  sysobj::SystemObject obj("sob_lufactor", std::move(params), o);
  const std::vector<double> a = {0, 3, -2, 2, 4, 0.75, -0.5, 1.25, 1, 0.5, -1, 2, 1.5, 0, 1, -3};
  qy::ArrayPtr in = matrix(4, 4, a);
  std::vector<qy::ArrayPtr> y = obj.step({in.get()});
  std::vector<double> lu(16);
  std::memcpy(lu.data(), qyGetPr(y[0].get()), 16 * sizeof(double));

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "f");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx, [](CG::BlockCodeContext &c) { c.rowMajor = 1; }), "");
  const std::vector<double> at = transposed(a, 4);
  const auto *bytesIn = reinterpret_cast<const uint8_t *>(at.data());
  CG::ProgramSpec program({&ctx}, {{"a", ctx.inputVar(0)}},
                          {{"lu", ctx.outputVar(0)}, {"p", ctx.outputVar(1)}, {"s", ctx.outputVar(2)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {{"a", {bytesIn, bytesIn + 16 * sizeof(double)}}}, 1);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  const std::vector<double> expected = transposed(lu, 4);
  const auto *e = reinterpret_cast<const uint8_t *>(expected.data());
  CG::SignalComparison cmp =
      CG::compareSignals(run.sinks["lu"], {e, e + 16 * sizeof(double)}, CG::TypeFactory::doubleType());
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
  cmp = CG::compareSignals(run.sinks["p"], testsupport::arrayBytes(y[1].get()), CG::TypeFactory::doubleType());
  EXPECT_TRUE(cmp.equal) << cmp.message;
  EXPECT_EQ(run.sinks["s"], testsupport::arrayBytes(y[2].get()));
}

INSTANTIATE_TEST_SUITE_P(LowerFactor, LinalgRowMajorLU, ::testing::Values(1.0, 0.0),
                         [](const ::testing::TestParamInfo<double> &i) {
                           return std::string(i.param == 1.0 ? "shared" : "separate");
                         });

INSTANTIATE_TEST_SUITE_P(
    Builds, LinalgSysObjCodegen,
    ::testing::Values(Case{"lu", "sob_lufactor", {1, 1, 0, 0, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1}, {kMatrix}, 0},
                      Case{"ldl", "sob_ldlfactor", {2, 0, 0, 2, 16, 15, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1}, {kHpd}, 1e-12},
                      Case{"backward_substitution", "sob_fwdbacksubst",
                           {0, 0, 1, 0, 0, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1}, {kUpper, kRhs}, 0}),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
