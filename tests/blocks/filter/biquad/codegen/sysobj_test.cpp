// The system-object build's generated code against stepping the object: the code generated from
// a set-up sob_sosfilter, compiled and run on the same input frames, equals the object's outputs
// bit for bit. Sample-based objects included: the generated output function advances the states
// itself and no update function is declared, so the states advance once per step.
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>

#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>
#include <sysobj_codegen.h>

namespace {

qy::ArrayPtr matrix(int rows, int cols, const std::vector<double> &columnMajor) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(qySize(rows), qySize(cols), qyREAL));
  if (!columnMajor.empty()) std::memcpy(qyGetPr(a.get()), columnMajor.data(), columnMajor.size() * sizeof(double));
  return a;
}
qy::ArrayPtr scalar(double v) { return matrix(1, 1, {v}); }

// The 44 dialog values of the system object (the block's, with the denominator matrix at 3 and
// the scale values at 4).
std::vector<qy::ArrayPtr> parameters(int source, int structure, int processing, bool scaleValues) {
  const double defaults[44] = {1, 3, 0, 0, 0, 1, 0, 0, 0, 1, 1, 16, 15, 15, 15, 1, 1, 16, 15, 16, 15, 1,
                               16, 15, 15, 15, 15, 0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 16, 15, 0, 16, 15, 3, 1};
  std::vector<qy::ArrayPtr> p;
  for (double d : defaults) p.push_back(scalar(d));
  p[0] = scalar(source);
  p[1] = scalar(structure);
  p[9] = scalar(processing);
  p[5] = scalar(scaleValues ? 1 : 2);
  // Three sections.
  const std::vector<double> b = {0.5, 0.3, -0.2, 0.25, -0.4, 0.1, 0.125, 0.2, 0.3};  // L x 3, by column
  const std::vector<double> a = {1, 1, 1, -0.5, 0.3, 0.2, 0.25, -0.1, 0.15};
  if (source == 5) {
    p[2] = matrix(3, 3, b);
    p[3] = matrix(3, 3, a);
  } else {
    std::vector<double> sos(18);
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j) sos[size_t(k + 3 * j)] = b[size_t(k + 3 * j)], sos[size_t(k + 3 * (j + 3))] = a[size_t(k + 3 * j)];
    p[2] = matrix(3, 6, sos);
  }
  p[4] = matrix(4, 1, {0.5, -2, 1.5, 0.75});
  p[6] = scalar(0.125);
  p[7] = scalar(0.25);
  p[8] = scalar(-0.125);
  return p;
}

struct Case {
  const char *name;
  int source, structure, processing;
  bool scaleValues;
};

class SosFilterCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(SosFilterCodegen, GeneratedCodeEqualsTheObject) {
  const Case &c = GetParam();
  const int rows = c.processing == 1 ? 4 : 1, cols = c.processing == 1 ? 2 : 3, steps = 5;
  std::mt19937 g(7);
  std::uniform_real_distribution<double> d(-1, 1);
  std::vector<std::vector<double>> frames(steps, std::vector<double>(size_t(rows * cols)));
  for (auto &f : frames)
    for (double &x : f) x = d(g);

  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_sosfilter", parameters(c.source, c.structure, c.processing, c.scaleValues), o);
  // Coefficient ports (source 2): sections x 3 numerators and denominators (column 0, a0, not
  // read) and a row of scale values, the same at every step.
  const std::vector<double> num = {0.5, 0.3, -0.2, 0.25, -0.4, 0.1, 0.125, 0.2, 0.3};
  const std::vector<double> den = {7, 7, 7, -0.5, 0.3, 0.2, 0.25, -0.1, 0.15};
  const std::vector<double> gains = {0.5, -2, 1.5, 0.75};
  qy::ArrayPtr numPort = matrix(3, 3, num), denPort = matrix(3, 3, den), gainPort = matrix(1, 4, gains);
  std::vector<uint8_t> expected, input;
  for (const auto &f : frames) {
    qy::ArrayPtr x = c.processing == 1 ? matrix(rows, cols, f) : matrix(1, cols, f);
    std::vector<const qyArray *> in = {x.get()};
    if (c.source == 2) {
      in.push_back(numPort.get());
      in.push_back(denPort.get());
      if (c.scaleValues) in.push_back(gainPort.get());
    }
    std::vector<qy::ArrayPtr> y = obj.step(in);
    const auto *p = reinterpret_cast<const uint8_t *>(qyGetPr(y[0].get()));
    expected.insert(expected.end(), p, p + f.size() * sizeof(double));
    const auto *q = reinterpret_cast<const uint8_t *>(f.data());
    input.insert(input.end(), q, q + f.size() * sizeof(double));
  }

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "f");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  EXPECT_EQ(ctx.function("update"), nullptr);
  std::vector<CG::ProgramSignal> sources = {{"x", ctx.inputVar(0)}};
  std::map<std::string, std::vector<uint8_t>> data = {{"x", input}};
  if (c.source == 2) {
    const char *names[] = {"num", "den", "g"};
    const std::vector<double> *values[] = {&num, &den, &gains};
    for (int port = 1; port <= (c.scaleValues ? 3 : 2); ++port) {
      sources.push_back({names[port - 1], ctx.inputVar(port)});
      std::vector<uint8_t> &bytes = data[names[port - 1]];
      const auto *q = reinterpret_cast<const uint8_t *>(values[port - 1]->data());
      for (int k = 0; k < steps; ++k) bytes.insert(bytes.end(), q, q + values[port - 1]->size() * sizeof(double));
    }
  }
  CG::ProgramSpec programSpec({&ctx}, sources, {{"y", ctx.outputVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, programSpec, data, steps);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  const CG::SignalComparison cmp = CG::compareSignals(run.sinks["y"], expected, CG::TypeFactory::doubleType());
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
}

INSTANTIATE_TEST_SUITE_P(
    Builds, SosFilterCodegen,
    ::testing::Values(Case{"df2_separate_sample_based", 5, 2, 2, true}, Case{"df1_separate_frames", 5, 0, 1, true},
                      Case{"df1t_separate_no_scale_values", 5, 1, 1, false},
                      Case{"df2t_sections_sample_based", 1, 3, 2, true}, Case{"df1t_sections_frames", 1, 1, 1, true},
                      Case{"df1_ports_frames", 2, 0, 1, true}, Case{"df2t_ports_no_scale_values", 2, 3, 1, false},
                      Case{"df2_ports_sample_based", 2, 2, 2, true}, Case{"df1t_ports_frames", 2, 1, 1, true}),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace

// A variable-size object: each step's rows (0 included) are filtered, and the program's output
// takes each step's size, as the object's output does.
class SosFilterVarSizeCodegen : public ::testing::TestWithParam<int> {};

TEST_P(SosFilterVarSizeCodegen, GeneratedCodeFollowsTheRowsOfEachStep) {
  const int structure = GetParam();
  const std::vector<int> rowsPerStep = {5, 0, 2, 1, 3, 4, 5, 1};
  const int maxRows = 5, cols = 2;
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  o.variableSizeInputs = true;
  o.maxInputDims = {{maxRows, cols}};
  sysobj::SystemObject obj("sob_sosfilter", parameters(1, structure, 1, true), o);
  std::vector<uint8_t> xBytes, xDims, expected, expectedDims;
  auto append = [](std::vector<uint8_t> &to, const void *p, size_t n) {
    to.insert(to.end(), static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n);
  };
  std::vector<size_t> hitElements;
  int sample = 0;
  for (int rows : rowsPerStep) {
    std::vector<double> x(size_t(maxRows * cols), 0.0);
    for (int i = 0; i < rows * cols; ++i) x[size_t(i)] = std::cos(1.3 * (sample + i));
    sample += rows * cols;
    const qy::ArrayPtr xa = matrix(rows, cols, std::vector<double>(x.begin(), x.begin() + rows * cols));
    const std::vector<qy::ArrayPtr> y = obj.step({xa.get()});
    ASSERT_EQ(qyGetM(y[0].get()), qySize(rows));
    const size_t n = qyGetNumberOfElements(y[0].get());
    append(expected, qyGetData(y[0].get()), n * sizeof(double));
    hitElements.push_back(n);
    append(xBytes, x.data(), x.size() * sizeof(double));
    const int32_t dims[] = {rows, cols};
    append(xDims, dims, sizeof dims);
    append(expectedDims, dims, sizeof dims);
  }

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "f");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec programSpec({&ctx}, {{"x", ctx.inputVar(0)}, {"xdims", ctx.inputDimsVar(0)}},
                              {{"y", ctx.outputVar(0)}, {"ydims", ctx.outputDimsVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, programSpec, {{"x", xBytes}, {"xdims", xDims}},
                                                int64_t(rowsPerStep.size()));
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  EXPECT_EQ(run.sinks["ydims"], expectedDims);
  std::vector<uint8_t> current;
  const size_t hitBytes = size_t(maxRows * cols) * sizeof(double);
  ASSERT_EQ(run.sinks["y"].size(), hitBytes * rowsPerStep.size());
  for (size_t s = 0; s < hitElements.size(); ++s)
    append(current, run.sinks["y"].data() + s * hitBytes, hitElements[s] * sizeof(double));
  const CG::SignalComparison cmp = CG::compareSignals(current, expected, CG::TypeFactory::doubleType());
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
}

INSTANTIATE_TEST_SUITE_P(Structures, SosFilterVarSizeCodegen, ::testing::Values(0, 1, 2, 3));
