// The peak finder's generated code against stepping the object: code generated from a set-up
// sob_peakfinder, compiled and run on the same frames, gives the object's counts, indices, values
// and peak types bit for bit (maxima, minima or both; no threshold, one threshold, one per channel;
// double and int16 inputs).
#include <cg/block_context.h>
#include <cg/program.h>
#include <gtest/gtest.h>
#include <qy.h>
#include <sysobj/runtime.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <sysobj_codegen.h>

namespace {

qy::ArrayPtr scalar(double v) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(1, 1, qyREAL));
  *qyGetPr(a.get()) = v;
  return a;
}

qy::ArrayPtr row(const std::vector<double> &v) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(1, qySize(v.size()), qyREAL));
  std::memcpy(qyGetPr(a.get()), v.data(), v.size() * sizeof(double));
  return a;
}

struct Case {
  const char *name;
  int kind;
  std::vector<double> threshold;  // empty: off
  bool int16Input;
  int base;
  int overflow;
};

class PeakFinderObjectCodegen : public ::testing::TestWithParam<Case> {};

TEST_P(PeakFinderObjectCodegen, GeneratedCodeEqualsTheObject) {
  const Case &c = GetParam();
  constexpr int kSamples = 24, kChannels = 3, kSteps = 5, kMaxPeaks = 6;
  std::vector<qy::ArrayPtr> p;
  for (double v : {double(kMaxPeaks), double(c.kind), c.threshold.empty() ? 0.0 : 1.0}) p.push_back(scalar(v));
  p.push_back(c.threshold.empty() ? scalar(0.0) : row(c.threshold));
  for (double v : {1.0, 1.0, double(c.base), 1.0, double(c.overflow)}) p.push_back(scalar(v));
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_peakfinder", std::move(p), o);

  std::mt19937 g(11);
  std::normal_distribution<double> nd(0.0, 3.0);
  const size_t elem = c.int16Input ? 2 : 8;
  std::vector<uint8_t> xs, counts, idx, vals, types;
  auto append = [](std::vector<uint8_t> &to, const void *ptr, size_t n) {
    to.insert(to.end(), static_cast<const uint8_t *>(ptr), static_cast<const uint8_t *>(ptr) + n);
  };
  for (int s = 0; s < kSteps; ++s) {
    qy::ArrayPtr x(c.int16Input ? qyCreateNumericMatrix(kSamples, kChannels, qyINT16_CLASS, qyREAL)
                                : qyCreateDoubleMatrix(kSamples, kChannels, qyREAL));
    for (int k = 0; k < kSamples * kChannels; ++k) {
      const double v = nd(g);
      if (c.int16Input)
        static_cast<int16_t *>(qyGetData(x.get()))[k] = static_cast<int16_t>(k % 7 == 0 ? 32767 : v * 9000);
      else
        qyGetPr(x.get())[k] = v;
    }
    std::vector<qy::ArrayPtr> out = obj.step({x.get()});
    const size_t outputs = c.kind == 3 ? 4u : 3u;
    ASSERT_EQ(out.size(), outputs);
    append(xs, qyGetData(x.get()), elem * kSamples * kChannels);
    append(counts, qyGetData(out[0].get()), 4 * kChannels);
    append(idx, qyGetData(out[1].get()), 4 * kMaxPeaks * kChannels);
    append(vals, qyGetData(out[2].get()), elem * kMaxPeaks * kChannels);
    if (c.kind == 3) append(types, qyGetData(out[3].get()), kMaxPeaks * kChannels);
  }

  CG::ModelCodeUnit unit("pf");
  CG::BlockCodeContext ctx(unit, "f");
  ASSERT_EQ(testsupport::generateObjectCode(obj, ctx), "");
  std::vector<CG::ProgramSignal> sinks = {
      {"count", ctx.outputVar(0)}, {"index", ctx.outputVar(1)}, {"value", ctx.outputVar(2)}};
  if (c.kind == 3) sinks.push_back({"type", ctx.outputVar(3)});
  CG::ProgramSpec program({&ctx}, {{"x", ctx.inputVar(0)}}, sinks);
  CG::ProgramRun run = CG::compileAndRunProgram(unit, program, {{"x", xs}}, kSteps);
  ASSERT_TRUE(run.compiled && run.ran) << run.diagnostics << "\n" << run.source;
  const CG::Type valueType = c.int16Input ? CG::TypeFactory::intType(16, true) : CG::TypeFactory::doubleType();
  const CG::Type u32 = CG::TypeFactory::intType(32, false);
  std::vector<std::tuple<const char *, std::vector<uint8_t> *, CG::Type>> checks = {
      {"count", &counts, u32}, {"index", &idx, u32}, {"value", &vals, valueType}};
  if (c.kind == 3) checks.emplace_back("type", &types, CG::TypeFactory::boolType());
  for (const auto &[name, want, type] : checks) {
    const CG::SignalComparison cmp = CG::compareSignals(run.sinks[name], *want, type, 0.0);
    EXPECT_TRUE(cmp.equal) << name << ": " << cmp.message << " at " << cmp.firstMismatch;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Searches, PeakFinderObjectCodegen,
    ::testing::Values(Case{"maxima_plain", 1, {}, false, 0, 1}, Case{"minima_threshold", 2, {0.8}, false, 1, 1},
                      Case{"both_per_channel", 3, {0.0, 1.0, 2.5}, false, 0, 1},
                      Case{"both_zero_threshold", 3, {0.0}, false, 1, 1},
                      Case{"int16_both_saturate", 3, {2000.0}, true, 0, 2},
                      Case{"int16_maxima_wrap", 1, {100.0}, true, 1, 1}),
    [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

}  // namespace
