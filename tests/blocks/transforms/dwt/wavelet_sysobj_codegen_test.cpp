// The code method of the wavelet system-object builds against stepping the objects: the code
// generated from a set-up sob_dwt or sob_idwt, compiled and run over the same frames, gives the
// objects' outputs bit for bit, frame after frame (the filter states carry across frames).
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>
#include <sysobj_codegen.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<double> kLo4 = {0.4829629131445341, 0.8365163037378079, 0.2241438680420134, -0.1294095225512604};
const std::vector<double> kHi4 = {-0.1294095225512604, -0.2241438680420134, 0.8365163037378079, -0.4829629131445341};
const std::vector<double> kLo5 = {0.1, 0.25, 0.3, 0.25, 0.1};
const std::vector<double> kHi3 = {-0.5, 1.0, -0.5};

qy::ArrayPtr row(const std::vector<double> &v, const std::vector<double> &imag = {}) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(1, qySize(v.size()), imag.empty() ? qyREAL : qyCOMPLEX));
  std::memcpy(qyGetData(a.get()), v.data(), v.size() * sizeof(double));
  if (!imag.empty()) std::memcpy(qyGetImagData(a.get()), imag.data(), imag.size() * sizeof(double));
  return a;
}

qy::ArrayPtr scalar(double v) { return row({v}); }

// A rows x cols frame of random values, double or single, real or complex.
qy::ArrayPtr frame(std::mt19937 &rng, int rows, int cols, bool single, bool complex) {
  qy::ArrayPtr a(qyCreateNumericMatrix(qySize(rows), qySize(cols), single ? qySINGLE_CLASS : qyDOUBLE_CLASS,
                                       complex ? qyCOMPLEX : qyREAL));
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  for (int part = 0; part < (complex ? 2 : 1); ++part) {
    void *p = part ? qyGetImagData(a.get()) : qyGetData(a.get());
    for (int i = 0; i < rows * cols; ++i) {
      if (single) static_cast<float *>(p)[i] = static_cast<float>(d(rng));
      else static_cast<double *>(p)[i] = d(rng);
    }
  }
  return a;
}

// An array's elements as generated code stores them: complex values as (re, im) pairs.
std::vector<uint8_t> storedBytes(const qyArray *a) {
  const size_t n = qyGetNumberOfElements(a), e = qyGetElementSize(a);
  const auto *re = static_cast<const uint8_t *>(qyGetData(a));
  if (!qyIsComplex(a)) return {re, re + n * e};
  const auto *im = static_cast<const uint8_t *>(qyGetImagData(a));
  std::vector<uint8_t> out;
  for (size_t i = 0; i < n; ++i) {
    out.insert(out.end(), re + i * e, re + (i + 1) * e);
    out.insert(out.end(), im + i * e, im + (i + 1) * e);
  }
  return out;
}

struct Case {
  const char *name;
  const char *deliverable;
  std::vector<double> lo, hi, loImag, hiImag;
  int levels, tree, ports;
  std::vector<int> inputRows;  // rows of each input frame
  int channels;
  bool single, complexInput;
};

class WaveletSysObjCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(WaveletSysObjCodegen, GeneratedCodeGivesTheObjectsOutputsFrameAfterFrame) {
  const Case &c = GetParam();
  constexpr int kSteps = 3;
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  std::vector<qy::ArrayPtr> params;
  params.push_back(row(c.lo, c.loImag));
  params.push_back(row(c.hi, c.hiImag));
  for (double v : {double(c.levels), double(c.tree), double(c.ports), 1.0}) params.push_back(scalar(v));
  sysobj::SystemObject obj(c.deliverable, std::move(params), o);

  std::mt19937 rng(44);
  std::map<std::string, std::vector<uint8_t>> sourceData, expected;
  for (int s = 0; s < kSteps; ++s) {
    std::vector<qy::ArrayPtr> in;
    std::vector<const qyArray *> args;
    for (int rows : c.inputRows) {
      in.push_back(frame(rng, rows, c.channels, c.single, c.complexInput));
      args.push_back(in.back().get());
    }
    const std::vector<qy::ArrayPtr> y = obj.step(args);
    for (size_t i = 0; i < in.size(); ++i) {
      const std::vector<uint8_t> b = storedBytes(in[i].get());
      sourceData["u" + std::to_string(i)].insert(sourceData["u" + std::to_string(i)].end(), b.begin(), b.end());
    }
    for (size_t k = 0; k < y.size(); ++k) {
      const std::vector<uint8_t> b = storedBytes(y[k].get());
      expected["y" + std::to_string(k)].insert(expected["y" + std::to_string(k)].end(), b.begin(), b.end());
    }
  }

  CG::ModelCodeUnit unit("wavelet");
  CG::BlockCodeContext ctx(unit, "w");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  std::vector<CG::ProgramSignal> sources;
  for (size_t i = 0; i < c.inputRows.size(); ++i)
    sources.push_back({"u" + std::to_string(i), ctx.inputVar(static_cast<int>(i))});
  CG::ProgramSpec program({&ctx}, sources, testsupport::numberedSinks(ctx, static_cast<int>(expected.size())));
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, sourceData, kSteps);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  for (const auto &[name, bytes] : expected) EXPECT_EQ(run.sinks[name], bytes) << name << "\n" << run.source;
}

INSTANTIATE_TEST_SUITE_P(
    Builds, WaveletSysObjCodegen,
    ::testing::Values(
        Case{"dwt_asymmetric_ports", "sob_dwt", kLo4, kHi4, {}, {}, 3, 1, 2, {16}, 2, false, false},
        Case{"dwt_symmetric_column_complex", "sob_dwt", kLo4, kHi4, {}, {}, 2, 2, 1, {8}, 2, false, true},
        Case{"dwt_symmetric_ports_single_odd_lengths", "sob_dwt", kLo5, kHi3, {}, {}, 3, 2, 2, {16}, 1, true, false},
        Case{"dwt_asymmetric_column_complex_filters", "sob_dwt", {0.5, 0.5, 0.25, 0.0}, {0.5, -0.5, 0.125, 0.0},
             {0.0, 0.25, -0.25, 0.5}, {0.25, 0.0, 0.0, -0.125}, 2, 1, 1, {8}, 3, false, false},
        Case{"idwt_asymmetric_ports_single", "sob_idwt", kLo4, kHi4, {}, {}, 2, 1, 2, {4, 2, 2}, 2, true, false},
        Case{"idwt_symmetric_column_complex", "sob_idwt", kHi3, kLo5, {}, {}, 2, 2, 1, {8}, 2, false, true}),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
