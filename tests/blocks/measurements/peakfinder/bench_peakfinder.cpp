// The peak finder's search over 2^20 samples (one channel, double, maxima and minima, with and
// without a threshold), in ns per sample, against scipy.signal.find_peaks run in the same
// benchmark process through Debian's Python.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "peak_kernels.h"

namespace {

constexpr int kSamples = 1 << 20;
constexpr int kMaxPeaks = kSamples / 2;

struct Buffers {
  std::vector<double> x = std::vector<double>(kSamples);
  std::vector<double> values = std::vector<double>(kMaxPeaks);
  std::vector<uint32_t> index = std::vector<uint32_t>(kMaxPeaks);
  std::vector<uint8_t> kind = std::vector<uint8_t>(kMaxPeaks);
  uint32_t count = 0;
  Buffers() {
    std::mt19937_64 rng(20);
    std::normal_distribution<double> n;
    for (double &v : x) v = n(rng);
  }
};

void setCounters(benchmark::State &state) {
  state.SetItemsProcessed(state.iterations() * kSamples);
  state.counters["ns_per_sample"] =
      benchmark::Counter(kSamples, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <int Kind>
void BM_PeakFinder(benchmark::State &state) {
  static Buffers b;
  const double threshold = state.range(0) / 10.0;
  peakfinder::PeakJob<double, uint32_t> job;
  job.input = b.x.data();
  job.frameLength = kSamples;
  job.numChannels = 1;
  job.maxPeaks = kMaxPeaks;
  job.count = &b.count;
  job.index = b.index.data();
  job.value = b.values.data();
  job.peakType = Kind == peakfinder::kExtrema ? b.kind.data() : nullptr;
  job.threshold = &threshold;
  const peakfinder::FloatArith<double> arith;
  for (auto _ : state) {
    peakfinder::findPeaks<peakfinder::FloatArith<double>, uint32_t, Kind, false>(job, arith);
    benchmark::DoNotOptimize(b.count);
    benchmark::ClobberMemory();
  }
  setCounters(state);
}

// scipy.signal.find_peaks on the same kind of data, timed inside Python; its time per sample is
// reported as the iteration time.
void BM_ScipyFindPeaks(benchmark::State &state) {
  const std::string command = std::string("/usr/bin/python3 ") + PEAKFINDER_BENCH_SOURCE_DIR +
                              "/bench_find_peaks.py " + std::to_string(kSamples) + " " +
                              std::to_string(state.range(0) / 10.0);
  double ns = -1;
  if (FILE *p = popen(command.c_str(), "r")) {
    if (std::fscanf(p, "%lf", &ns) != 1) ns = -1;
    pclose(p);
  }
  if (ns <= 0) {
    state.SkipWithError("find_peaks did not run");
    return;
  }
  for (auto _ : state) state.SetIterationTime(ns * kSamples * 1e-9);
  setCounters(state);
}

BENCHMARK(BM_PeakFinder<peakfinder::kMaxima>)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakFinder<peakfinder::kExtrema>)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScipyFindPeaks)->Arg(0)->Arg(5)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
