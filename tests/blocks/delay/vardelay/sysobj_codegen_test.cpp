// The system-object build's generated code against stepping the object: linear, FIR and Farrow
// delays of two channels with a delay per sample, generated, compiled and run on the same frames
// (the output reads the frame from the input, the update stores it); every mode on
// variable-size inputs; and a NaN delay, which stops the object and the program at one step.
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>
#include <zeb.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <sysobj_codegen.h>

namespace {

constexpr int kFrame = 4, kChannels = 2, kSteps = 5, kMaxDelay = 9;

qy::ArrayPtr scalar(double v) { return qy::ArrayPtr(qyCreateDoubleScalar(v)); }

qy::ArrayPtr matrix(int rows, int cols, const std::vector<double> &columnMajor) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(rows, cols, qyREAL));
  if (!columnMajor.empty()) std::memcpy(qyGetPr(a.get()), columnMajor.data(), columnMajor.size() * sizeof(double));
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

// The object of a case, with an interpolation filter of its rows and columns.
std::unique_ptr<sysobj::SystemObject> makeObject(const Case &c) {
  std::vector<double> filter(static_cast<size_t>(c.rows) * c.cols);
  for (size_t i = 0; i < filter.size(); ++i) filter[i] = std::sin(0.7 * i + 0.2) / c.rows;
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  return std::make_unique<sysobj::SystemObject>("sob_vardelay", parameters(c.mode, c.rows, c.cols, filter), o);
}

TEST_P(SysObjCodegen, GeneratedCodeComputesWhatTheObjectComputes) {
  const Case &c = GetParam();
  const std::unique_ptr<sysobj::SystemObject> object = makeObject(c);
  sysobj::SystemObject &obj = *object;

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
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec program({&ctx}, {{"x", ctx.inputVar(0)}, {"d", ctx.inputVar(1)}}, {{"y", ctx.outputVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {{"x", xBytes}, {"d", dBytes}}, kSteps);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  // The object's output reads the current frame from its input (the frame's own samples).
  EXPECT_NE(run.source.find("inBase"), std::string::npos) << run.source;
  const CG::SignalComparison cmp = CG::compareSignals(run.sinks["y"], expected, CG::TypeFactory::doubleType());
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
}

// A NaN delay while interpolating: the object stops with delayInputIsNaN at that step, the
// program stops there with a run-time error, having written the steps before it.
TEST_P(SysObjCodegen, NaNDelayStopsTheObjectAndTheProgramAtTheSameStep) {
  const Case &c = GetParam();
  const std::unique_ptr<sysobj::SystemObject> object = makeObject(c);
  sysobj::SystemObject &obj = *object;
  constexpr int kStop = 2;
  std::vector<uint8_t> xBytes, dBytes, expected;
  std::string stop;
  for (int s = 0; s < kSteps && stop.empty(); ++s) {
    std::vector<double> x(kFrame * kChannels), d(kFrame);
    for (size_t i = 0; i < x.size(); ++i) x[i] = std::cos(1.3 * (s * 8 + i));
    for (int i = 0; i < kFrame; ++i) d[i] = s == kStop && i == 1 ? std::nan("") : 1.5 + i;
    const qy::ArrayPtr xa = matrix(kFrame, kChannels, x), da = matrix(kFrame, 1, d);
    const auto *xb = reinterpret_cast<const uint8_t *>(x.data()), *db = reinterpret_cast<const uint8_t *>(d.data());
    xBytes.insert(xBytes.end(), xb, xb + x.size() * sizeof(double));
    dBytes.insert(dBytes.end(), db, db + d.size() * sizeof(double));
    try {
      const std::vector<qy::ArrayPtr> y = obj.step({xa.get(), da.get()});
      const auto *bytes = static_cast<const uint8_t *>(qyGetData(y[0].get()));
      expected.insert(expected.end(), bytes, bytes + x.size() * sizeof(double));
    } catch (const zeb::HostError &e) {
      stop = e.id() + " at step " + std::to_string(s);
    }
  }
  ASSERT_EQ(stop, "dsp:system:delayInputIsNaN at step " + std::to_string(kStop));

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "rec");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec program({&ctx}, {{"x", ctx.inputVar(0)}, {"d", ctx.inputVar(1)}}, {{"y", ctx.outputVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {{"x", xBytes}, {"d", dBytes}}, kStop + 1);
  ASSERT_TRUE(run.compiled) << run.diagnostics;
  EXPECT_FALSE(run.ran) << run.source;
  EXPECT_NE(run.diagnostics.find("run stopped"), std::string::npos) << run.diagnostics;
  EXPECT_EQ(run.sinks["y"], expected);
}

// Variable-size inputs: frames of varying length (empty ones too), with one delay per step, per
// channel or per sample, the delay's shape changing between steps; the whole-sample delay and the
// interpolating modes (whose output reads the frame from the input). The program reads each
// step's sizes; its output's current elements equal the object's.
struct VarCase {
  const char *name;
  int mode, filterRows, filterCols;  // interpolation mode and filter
  std::vector<int> rows;             // data rows of each step (2 channels)
  std::vector<int> delayRows;  // delay rows of each step; 0: one row of one delay per channel
};

class SysObjVarSizeCodegen : public ::testing::TestWithParam<VarCase> {};

TEST_P(SysObjVarSizeCodegen, GeneratedCodeFollowsTheObjectStepByStep) {
  const VarCase &c = GetParam();
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  o.variableSizeInputs = true;
  o.maxInputDims = {{kFrame, kChannels}, {kFrame, kChannels}};
  std::vector<double> filter(static_cast<size_t>(c.filterRows) * c.filterCols);
  for (size_t i = 0; i < filter.size(); ++i) filter[i] = std::sin(0.7 * i + 0.2) / c.filterRows;
  sysobj::SystemObject obj("sob_vardelay", parameters(c.mode, c.filterRows, c.filterCols, filter), o);
  std::vector<uint8_t> xBytes, dBytes, xDims, dDims, expected;
  std::vector<int64_t> hitElements;
  auto append = [](std::vector<uint8_t> &to, const void *p, size_t n) {
    to.insert(to.end(), static_cast<const uint8_t *>(p), static_cast<const uint8_t *>(p) + n);
  };
  int sample = 0;
  for (size_t s = 0; s < c.rows.size(); ++s) {
    const int rows = c.rows[s], dRows = c.delayRows[s] ? c.delayRows[s] : 1, dCols = c.delayRows[s] ? 1 : kChannels;
    std::vector<double> x(kFrame * kChannels, 0.0), d(kFrame * kChannels, 0.0);
    for (int i = 0; i < rows * kChannels; ++i) x[i] = std::cos(1.3 * (sample + i)) + (i >= rows ? 10.0 : 0.0);
    sample += rows * kChannels;
    for (int i = 0; i < dRows * dCols; ++i) d[i] = std::fmod(2.37 * (s * kFrame + i) + 0.4, kMaxDelay + 1.5);
    const qy::ArrayPtr xa = matrix(rows, kChannels, std::vector<double>(x.begin(), x.begin() + rows * kChannels));
    const qy::ArrayPtr da = matrix(dRows, dCols, std::vector<double>(d.begin(), d.begin() + dRows * dCols));
    const std::vector<qy::ArrayPtr> y = obj.step({xa.get(), da.get()});
    const size_t n = qyGetNumberOfElements(y[0].get());
    append(expected, qyGetData(y[0].get()), n * sizeof(double));
    hitElements.push_back(static_cast<int64_t>(n));
    append(xBytes, x.data(), x.size() * sizeof(double));
    append(dBytes, d.data(), d.size() * sizeof(double));
    const int32_t xd[] = {rows, kChannels}, dd[] = {dRows, dCols};
    append(xDims, xd, sizeof xd);
    append(dDims, dd, sizeof dd);
  }

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "rec");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec program({&ctx},
                          {{"x", ctx.inputVar(0)}, {"d", ctx.inputVar(1)}, {"xdims", ctx.inputDimsVar(0)},
                           {"ddims", ctx.inputDimsVar(1)}},
                          {{"y", ctx.outputVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(
      unit, program, {{"x", xBytes}, {"d", dBytes}, {"xdims", xDims}, {"ddims", dDims}}, static_cast<int64_t>(c.rows.size()));
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  // Each step's current elements lead the output's storage.
  std::vector<uint8_t> current;
  const size_t hitBytes = kFrame * kChannels * sizeof(double);
  ASSERT_EQ(run.sinks["y"].size(), hitBytes * c.rows.size());
  for (size_t s = 0; s < hitElements.size(); ++s)
    append(current, run.sinks["y"].data() + s * hitBytes, static_cast<size_t>(hitElements[s]) * sizeof(double));
  const CG::SignalComparison cmp = CG::compareSignals(current, expected, CG::TypeFactory::doubleType());
  EXPECT_TRUE(cmp.equal) << cmp.message << " at " << cmp.firstMismatch << "\n" << run.source;
}

// The fixed-point output on variable-size int16 frames: linear delays of whole samples give the
// delayed samples exactly; the program's outputs equal the object's, step by step.
TEST(SysObjVarSizeCodegenFixedPoint, Int16FramesFollowTheObject) {
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  o.variableSizeInputs = true;
  o.maxInputDims = {{kFrame, kChannels}, {kFrame, 1}};
  std::vector<qy::ArrayPtr> p = parameters(1, 0, 0, {});
  // Product, accumulator and polynomial settings of 32 bits with 16 fraction bits; output as the input.
  for (int i : {15, 18, 21, 24, 27}) {
    p[i] = scalar(0);
    p[i + 1] = scalar(32);
    p[i + 2] = scalar(16);
  }
  p[30] = scalar(2);
  sysobj::SystemObject obj("sob_vardelay", std::move(p), o);
  const std::vector<int> rows = {4, 2, 0, 3, 1, 4, 4, 2};
  std::vector<uint8_t> xBytes, dBytes, xDims, dDims, expected;
  std::vector<size_t> hitElements;
  auto append = [](std::vector<uint8_t> &to, const void *ptr, size_t n) {
    to.insert(to.end(), static_cast<const uint8_t *>(ptr), static_cast<const uint8_t *>(ptr) + n);
  };
  int sample = 0;
  for (size_t s = 0; s < rows.size(); ++s) {
    // A delay per sample; an empty frame comes with one delay (the generated checks count an
    // empty delay input as a matrix of the wrong size).
    const int r = rows[s], dr = r > 0 ? r : 1;
    std::vector<int16_t> x(kFrame * kChannels, 0), d(kFrame, 0);
    for (int i = 0; i < r * kChannels; ++i) x[i] = static_cast<int16_t>((sample + i) * 37 % 201 - 100);
    for (int i = 0; i < dr; ++i) d[i] = static_cast<int16_t>(1 + (sample + i) % kMaxDelay);
    sample += r * kChannels;
    qy::ArrayPtr xa(qyCreateNumericMatrix(r, kChannels, qyINT16_CLASS, qyREAL));
    qy::ArrayPtr da(qyCreateNumericMatrix(dr, 1, qyINT16_CLASS, qyREAL));
    if (r > 0) std::memcpy(qyGetData(xa.get()), x.data(), static_cast<size_t>(r) * kChannels * sizeof(int16_t));
    std::memcpy(qyGetData(da.get()), d.data(), static_cast<size_t>(dr) * sizeof(int16_t));
    const std::vector<qy::ArrayPtr> y = obj.step({xa.get(), da.get()});
    const size_t n = qyGetNumberOfElements(y[0].get());
    append(expected, qyGetData(y[0].get()), n * sizeof(int16_t));
    hitElements.push_back(n);
    append(xBytes, x.data(), x.size() * sizeof(int16_t));
    append(dBytes, d.data(), d.size() * sizeof(int16_t));
    const int32_t xd[] = {r, kChannels}, dd[] = {dr, 1};
    append(xDims, xd, sizeof xd);
    append(dDims, dd, sizeof dd);
  }
  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "rec");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec program({&ctx},
                          {{"x", ctx.inputVar(0)}, {"d", ctx.inputVar(1)}, {"xdims", ctx.inputDimsVar(0)},
                           {"ddims", ctx.inputDimsVar(1)}},
                          {{"y", ctx.outputVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(
      unit, program, {{"x", xBytes}, {"d", dBytes}, {"xdims", xDims}, {"ddims", dDims}}, static_cast<int64_t>(rows.size()));
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  std::vector<uint8_t> current;
  const size_t hitBytes = kFrame * kChannels * sizeof(int16_t);
  ASSERT_EQ(run.sinks["y"].size(), hitBytes * rows.size());
  for (size_t s = 0; s < hitElements.size(); ++s)
    append(current, run.sinks["y"].data() + s * hitBytes, hitElements[s] * sizeof(int16_t));
  EXPECT_EQ(current, expected) << run.source;
}

INSTANTIATE_TEST_SUITE_P(
    DelayLayouts, SysObjVarSizeCodegen,
    ::testing::Values(
        VarCase{"whole_per_step", 0, 0, 0, {4, 2, 0, 3, 1, 4, 4, 2}, {1, 1, 1, 1, 1, 1, 1, 1}},
        VarCase{"whole_per_sample_then_per_step", 0, 0, 0, {4, 2, 3, 1, 4, 4, 2, 3}, {4, 2, 3, 1, 1, 4, 1, 3}},
        VarCase{"whole_per_channel", 0, 0, 0, {4, 3, 1, 4, 2, 4, 4, 1}, {0, 0, 0, 0, 0, 0, 0, 0}},
        VarCase{"linear_per_step", 1, 0, 0, {4, 2, 0, 3, 1, 4, 4, 2}, {1, 1, 1, 1, 1, 1, 1, 1}},
        VarCase{"fir_per_sample_then_per_step", 2, 6, 4, {4, 2, 3, 1, 4, 4, 2, 3}, {4, 2, 3, 1, 1, 4, 1, 3}},
        VarCase{"farrow_per_channel", 3, 4, 4, {4, 3, 1, 4, 2, 4, 4, 1}, {0, 0, 0, 0, 0, 0, 0, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Modes, SysObjCodegen,
                         ::testing::Values(Case{"linear", 1, 0, 0}, Case{"fir", 2, 6, 4}, Case{"farrow", 3, 4, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
