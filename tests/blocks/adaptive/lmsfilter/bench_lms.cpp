// Normalized LMS, 32 taps, real, double: nanoseconds per sample of the block's kernel (the
// short-filter kernel that this length selects), of liquid-dsp's eqlms_rrrf (push, execute,
// step per sample; single precision, its only real type) and of a per-sample NumPy loop, in one
// run. Counter "ns_per_sample" and, per tap, "ns_per_tap".
#include <benchmark/benchmark.h>
#include <liquid/liquid.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "lms_fltpt_record.h"

namespace {

constexpr int kTaps = 32;
constexpr int kFrame = 1024;

void setCounters(benchmark::State &state, double nsPerSample) {
  state.counters["ns_per_sample"] = nsPerSample;
  state.counters["ns_per_tap"] = nsPerSample / kTaps;
}

void BM_BlockKernel_NLMS32_Double(benchmark::State &state) {
  std::mt19937 rng(1);
  std::normal_distribution<double> nd;
  std::vector<double> x(kFrame), d(kFrame), y(kFrame), e(kFrame), buf(kTaps, 0.0), w(kTaps, 0.0);
  for (int i = 0; i < kFrame; ++i) x[i] = nd(rng), d[i] = nd(rng);
  const double mu = 0.5, lam = 1.0;
  uint32_t start = 0;
  lms::LmsFltRunTimeData r;
  r.inputSignal = x.data();
  r.desiredSignal = d.data();
  r.stepSize = &mu;
  r.leakage = &lam;
  r.bufferStartIndex = &start;
  r.inputBuffer = buf.data();
  r.weights = w.data();
  r.filterLength = kTaps;
  r.frameLength = kFrame;
  r.elementBytes = sizeof(double);
  r.outputSignal = y.data();
  r.errorSignal = e.data();
  const bool isLong = lms::isLongFilter(lms::kNormalizedLms, kTaps, false);
  r.kernel = lms::lmsFltKernelTable[lms::lmsFltKernelIndex(lms::kNormalizedLms, isLong, false, false, false, false)];
  for (auto _ : state) {
    r.kernel(&r);
    benchmark::DoNotOptimize(w.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrame);
  setCounters(state, 0);  // filled below from the measured time
  state.counters["ns_per_sample"] = benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
  state.counters["ns_per_tap"] = benchmark::Counter(kFrame * kTaps, benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
}

void BM_LiquidDsp_eqlms_rrrf32(benchmark::State &state) {
  std::mt19937 rng(1);
  std::normal_distribution<float> nd;
  std::vector<float> x(kFrame), d(kFrame);
  for (int i = 0; i < kFrame; ++i) x[i] = nd(rng), d[i] = nd(rng);
  eqlms_rrrf q = eqlms_rrrf_create(nullptr, kTaps);
  eqlms_rrrf_set_bw(q, 0.05f);
  for (auto _ : state) {
    for (int i = 0; i < kFrame; ++i) {
      float y;
      // The peer's push is marked deprecated in the installed version, with no replacement that
      // keeps push/execute/step as separate calls.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
      eqlms_rrrf_push(q, x[i]);
#pragma GCC diagnostic pop
      eqlms_rrrf_execute(q, &y);
      eqlms_rrrf_step(q, d[i], y);
    }
    benchmark::ClobberMemory();
  }
  eqlms_rrrf_destroy(q);
  state.SetItemsProcessed(state.iterations() * kFrame);
  state.counters["ns_per_sample"] = benchmark::Counter(kFrame, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
  state.counters["ns_per_tap"] = benchmark::Counter(kFrame * kTaps, benchmark::Counter::kIsIterationInvariantRate |
                                                                        benchmark::Counter::kInvert);
}

// The NumPy loop runs once in Debian's Python; its time per sample is reported as the
// iteration time of one sample.
void BM_NumpyLoop_NLMS32_Double(benchmark::State &state) {
  const std::string command = std::string("/usr/bin/python3 ") + LMS_BENCH_SOURCE_DIR + "/bench_numpy_nlms.py " +
                              std::to_string(kTaps) + " 20000";
  double ns = -1;
  if (FILE *p = popen(command.c_str(), "r")) {
    if (std::fscanf(p, "%lf", &ns) != 1) ns = -1;
    pclose(p);
  }
  if (ns <= 0) {
    state.SkipWithError("the NumPy loop did not run");
    return;
  }
  for (auto _ : state) state.SetIterationTime(ns * 1e-9);
  setCounters(state, ns);
}

BENCHMARK(BM_BlockKernel_NLMS32_Double);
BENCHMARK(BM_LiquidDsp_eqlms_rrrf32);
BENCHMARK(BM_NumpyLoop_NLMS32_Double)->UseManualTime()->Iterations(1);

}  // namespace
