// sob_window's generated code against stepping the object: applying, generating and both, in
// double and single precision, bit for bit (the generated code reads the object's window); a
// variable-size input over frames of changing size, and the stop on a row count that does not
// divide the largest.
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>
#include <winfcn/window_functions.h>
#include <zeb.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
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

// Variable-size input: periodic Hann (the type that serves every divisor of the largest row
// count); frames of 2 or 3 dimensions whose current rows change from step to step (one row passes
// through, an empty frame leaves the output alone; the first frame may be below the largest).
struct VarCase {
  const char *name;
  qyClassID cls;
  bool complex;
  std::vector<int> maxDims;            // first: the largest row count
  std::vector<std::vector<int>> dims;  // current dimensions of each step
  std::map<int, double> changes;       // dialog values changed from the floating defaults
};

std::vector<qy::ArrayPtr> varSizeParams(const VarCase &c) {
  std::vector<double> p = {1, 8, 1, 1, 6, 2, 50, 5, 4, -30, 0, 0, 0, 0, 1, 0, 16, 15, 2, 16, 15, 2, 32, 30, 2, 16, 15, 3, 1};
  for (const auto &[i, v] : c.changes) p[static_cast<size_t>(i)] = v;
  std::vector<qy::ArrayPtr> params;
  for (size_t i = 0; i < p.size(); ++i) params.push_back(i == 10 ? qy::ArrayPtr(qyCreateString("")) : scalar(p[i]));
  return params;
}

// An input of the given dimensions, values spread over [-9, 9] (integers: over the class's range).
qy::ArrayPtr varSizeInput(const VarCase &c, const std::vector<int> &dims, int seed) {
  std::vector<qySize> d(dims.begin(), dims.end());
  qy::ArrayPtr a(qyCreateNumericArray(d.size(), d.data(), c.cls, c.complex ? qyCOMPLEX : qyREAL));
  const size_t n = qyGetNumberOfElements(a.get());
  for (void *part : {qyGetData(a.get()), c.complex ? qyGetImagData(a.get()) : nullptr}) {
    if (!part) continue;
    for (size_t i = 0; i < n; ++i) {
      const double v = 9.0 * std::sin(0.77 * double(i) + 1.3 * seed + (part == qyGetData(a.get()) ? 0 : 2));
      if (c.cls == qySINGLE_CLASS)
        static_cast<float *>(part)[i] = static_cast<float>(v);
      else if (c.cls == qyINT16_CLASS)
        static_cast<int16_t *>(part)[i] = static_cast<int16_t>(v * 3640.0);
      else
        static_cast<double *>(part)[i] = v;
    }
  }
  return a;
}

// A program signal's bytes: complex parts interleaved (re, im), as generated code holds them,
// padded with zeros to `elements` elements.
std::vector<uint8_t> interleaved(const qyArray *a, size_t elements) {
  const size_t e = qyGetElementSize(a), n = qyGetNumberOfElements(a);
  const auto *re = static_cast<const uint8_t *>(qyGetData(a));
  const auto *im = static_cast<const uint8_t *>(qyGetImagData(a));
  std::vector<uint8_t> out;
  for (size_t i = 0; i < n; ++i) {
    out.insert(out.end(), re + i * e, re + (i + 1) * e);
    if (im) out.insert(out.end(), im + i * e, im + (i + 1) * e);
  }
  out.resize(elements * e * (im ? 2 : 1), 0);
  return out;
}

struct VarRun {
  std::vector<uint8_t> input, inputDims;  // every step's frame (largest size) and its dimensions
  std::vector<std::vector<uint8_t>> expected;  // the object's output of each step it completed
  std::string stopId;                          // the id the object raised, if it stopped
};

VarRun stepVarSize(sysobj::SystemObject &obj, const VarCase &c) {
  VarRun r;
  size_t largest = 1;
  for (int d : c.maxDims) largest *= static_cast<size_t>(d);
  for (size_t s = 0; s < c.dims.size(); ++s) {
    const qy::ArrayPtr x = varSizeInput(c, c.dims[s], static_cast<int>(s));
    const std::vector<uint8_t> frame = interleaved(x.get(), largest);
    r.input.insert(r.input.end(), frame.begin(), frame.end());
    for (int d : c.dims[s]) {
      const int32_t v = d;
      const auto *b = reinterpret_cast<const uint8_t *>(&v);
      r.inputDims.insert(r.inputDims.end(), b, b + sizeof v);
    }
    if (!r.stopId.empty()) continue;
    try {
      const std::vector<qy::ArrayPtr> y = obj.step({x.get()});
      r.expected.push_back(interleaved(y[0].get(), qyGetNumberOfElements(y[0].get())));
    } catch (const zeb::HostError &e) {
      r.stopId = e.id() + " at step " + std::to_string(s);
    }
  }
  return r;
}

// The window object of a case, taking inputs of any size within the case's largest.
std::unique_ptr<sysobj::SystemObject> makeVarSizeWindow(const VarCase &c) {
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  o.variableSizeInputs = true;
  o.maxInputDims = {c.maxDims};
  return std::make_unique<sysobj::SystemObject>("sob_window", varSizeParams(c), o);
}

class WindowSysObjVarSizeCodegen : public ::testing::TestWithParam<VarCase> {};

TEST_P(WindowSysObjVarSizeCodegen, GeneratedCodeFollowsTheObjectStepByStep) {
  winfcn::registerWindowFunctions();
  const VarCase &c = GetParam();
  const std::unique_ptr<sysobj::SystemObject> object = makeVarSizeWindow(c);
  sysobj::SystemObject &obj = *object;
  const VarRun r = stepVarSize(obj, c);
  ASSERT_EQ(r.stopId, "");

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "f");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec program({&ctx}, {{"u", ctx.inputVar(0)}, {"udims", ctx.inputDimsVar(0)}}, {{"y", ctx.outputVar(0)}});
  const auto steps = static_cast<int64_t>(c.dims.size());
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {{"u", r.input}, {"udims", r.inputDims}}, steps);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  // Each step's current elements lead the output's storage.
  const auto frameBytes = static_cast<size_t>(ctx.outputVar(0)->type.storageBytes());
  ASSERT_EQ(run.sinks["y"].size(), frameBytes * c.dims.size());
  for (size_t s = 0; s < c.dims.size(); ++s) {
    const std::vector<uint8_t> current(run.sinks["y"].begin() + static_cast<std::ptrdiff_t>(s * frameBytes),
                                       run.sinks["y"].begin() + static_cast<std::ptrdiff_t>(s * frameBytes + r.expected[s].size()));
    EXPECT_EQ(current, r.expected[s]) << "step " << s << "\n" << run.source;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowSysObjVarSizeCodegen,
    ::testing::Values(VarCase{"double", qyDOUBLE_CLASS, false, {16, 3}, {{16, 3}, {4, 3}, {1, 3}, {8, 2}, {0, 3}, {2, 1}, {16, 3}}, {}},
                      VarCase{"single", qySINGLE_CLASS, false, {16, 2}, {{8, 2}, {16, 2}, {1, 1}, {2, 2}, {4, 1}}, {{15, 1}}},
                      VarCase{"complex_double_3d", qyDOUBLE_CLASS, true, {8, 2, 2}, {{8, 2, 2}, {2, 1, 2}, {1, 2, 2}, {4, 2, 2}, {2, 2, 2}}, {}},
                      // Product 32 bits, 30 fraction; output 8 bits, 2 fraction: a passed-through row
                      // is rounded (nearest) and saturated into the output's type too.
                      VarCase{"int16_output8_nearest_saturate", qyINT16_CLASS, false, {16, 2},
                              {{16, 2}, {1, 2}, {4, 2}, {2, 1}, {1, 1}},
                              {{21, 0}, {22, 32}, {23, 30}, {24, 0}, {25, 8}, {26, 2}, {27, 4}, {28, 2}}}),
    [](const ::testing::TestParamInfo<VarCase> &i) { return std::string(i.param.name); });

// A row count that does not divide the largest: the object stops with varRowDimNotFracMax, the
// program stops with a run-time size error at the same step, having written the steps before it.
TEST(WindowSysObjVarSizeCodegenStop, RowCountNotDividingTheLargestStopsBothAtTheSameStep) {
  winfcn::registerWindowFunctions();
  const VarCase c{"stop", qyDOUBLE_CLASS, false, {16, 2}, {{16, 2}, {4, 2}, {6, 2}, {8, 2}}, {}};
  const std::unique_ptr<sysobj::SystemObject> object = makeVarSizeWindow(c);
  sysobj::SystemObject &obj = *object;
  const VarRun r = stepVarSize(obj, c);
  ASSERT_EQ(r.stopId, "dsp:system:varRowDimNotFracMax at step 2");
  ASSERT_EQ(r.expected.size(), 2u);

  CG::ModelCodeUnit unit("so");
  CG::BlockCodeContext ctx(unit, "f");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  CG::ProgramSpec program({&ctx}, {{"u", ctx.inputVar(0)}, {"udims", ctx.inputDimsVar(0)}}, {{"y", ctx.outputVar(0)}});
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {{"u", r.input}, {"udims", r.inputDims}},
                                                static_cast<int64_t>(c.dims.size()));
  ASSERT_TRUE(run.compiled) << run.diagnostics;
  EXPECT_FALSE(run.ran);
  EXPECT_NE(run.diagnostics.find("size mismatch"), std::string::npos) << run.diagnostics;
  const size_t frameBytes = 32 * sizeof(double);
  ASSERT_EQ(run.sinks["y"].size(), 2 * frameBytes);
  for (size_t s = 0; s < 2; ++s)
    EXPECT_EQ(std::vector<uint8_t>(run.sinks["y"].begin() + static_cast<std::ptrdiff_t>(s * frameBytes),
                                   run.sinks["y"].begin() + static_cast<std::ptrdiff_t>(s * frameBytes + r.expected[s].size())),
              r.expected[s])
        << "step " << s;
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowSysObjCodegen,
                         ::testing::Values(Case{"apply_hann", 1, 6, false}, Case{"apply_kaiser_single", 1, 8, true},
                                           Case{"generate_blackman", 2, 2, false},
                                           Case{"generate_chebyshev_single", 2, 4, true},
                                           Case{"both_taylor", 3, 9, false}),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
