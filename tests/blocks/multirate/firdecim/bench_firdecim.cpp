// Decimation by 4 with 64 taps, double, 8 channels of 2^16 samples (and 64 channels for the
// parallel split): the direct form's plain kernel (short frames) and its many-periods kernel (what
// the block runs on such frames by default), the transposed form's plain kernel and its lane
// kernel (the block's default there), and the accelerated library serial and parallel (64
// channels of 2^16 samples, which stream from memory, and of 4096, which stay in the caches) beside
// a plain read-and-write pass over the same data, the memory ceiling of those runs. The counter
// ns_per_output_tap is the wall time per output per tap.
// bench_firdecim_vs_scipy.py runs this program and times scipy's upfirdn on the same sizes.
#include <benchmark/benchmark.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <cstdint>
#include <random>
#include <vector>

#include "accelerated_driver.h"
#include "kernels/df_frame_fast.h"
#include "kernels/df_frame_kernels.h"
#include "kernels/tdf_frame_kernels.h"
#include "kernels/tdf_frame_lanes.h"

namespace firdecim {
namespace {

constexpr int kD = 4, kTaps = 64, kM = kTaps / kD, kLength = 1 << 16;

std::vector<double> uniform(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> v(n);
  for (double &x : v) x = u(g);
  return v;
}

void report(benchmark::State &state, int channels, int length = kLength) {
  const double work = double(channels) * (length / kD) * kTaps;
  state.counters["ns_per_output_tap"] =
      benchmark::Counter(work * double(state.iterations()) * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DirectFormPlainKernel(benchmark::State &state) {
  const int C = int(state.range(0));
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  std::vector<double> z(size_t(C) * kD * (kM - 1)), sums(C), y(size_t(C) * kLength / kD);
  for (auto _ : state) {
    int32_t t = (kD - 1) * (kM - 1), k = (kD - 1) * kM, p = kD - 1, o = 0;
    decimateDFFrame(x.data(), h.data(), z.data(), sums.data(), y.data(), &t, &k, &p, &o, C, kM - 1, kD, kLength,
                    kLength / kD);
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// What the block's default path runs on such frames: the same sums, many periods at once.
void BM_DirectFormManyPeriods(benchmark::State &state) {
  const int C = int(state.range(0));
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  std::vector<double> z(size_t(C) * kD * (kM - 1)), sums(C), y(size_t(C) * kLength / kD);
  std::vector<double> scratch(size_t(dfFastScratchSize(kD, kM - 1, kLength)));
  for (auto _ : state) {
    int32_t t = (kD - 1) * (kM - 1), k = (kD - 1) * kM, p = kD - 1, o = 0;
    decimateDFFrameFast(x.data(), h.data(), z.data(), sums.data(), y.data(), &t, &k, &p, &o, C, kM - 1, kD, kLength,
                        kLength / kD, scratch.data());
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

void BM_TransposedPlainKernel(benchmark::State &state) {
  const int C = int(state.range(0));
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  std::vector<double> z(size_t(C) * (kM - 1)), sums(size_t(C) * kM), y(size_t(C) * kLength / kD);
  for (auto _ : state) {
    int32_t p = 0, o = 0;
    decimateTDFFrame(x.data(), h.data(), z.data(), sums.data(), y.data(), &p, &o, C, kM, kD, kLength, kLength / kD);
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// The transposed form on the vector primitives (scaled rows and in-place sums per sample).
void BM_TransposedVectorPrimitives(benchmark::State &state) {
  const int C = int(state.range(0));
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  std::vector<double> z(size_t(C) * (kM - 1)), sums(size_t(C) * kM), y(size_t(C) * kLength / kD), scratch(kM);
  for (auto _ : state) {
    int32_t p = 0, o = 0;
    decimateTDFFrameIpp(x.data(), h.data(), z.data(), sums.data(), y.data(), scratch.data(), &p, &o, C, kM, kD,
                        kLength, kLength / kD);
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// What the block runs for the transposed form on such frames.
void BM_TransposedDefault(benchmark::State &state) {
  const int C = int(state.range(0));
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  std::vector<double> z(size_t(C) * (kM - 1)), sums(size_t(C) * kM), y(size_t(C) * kLength / kD);
  std::vector<double> scratch(size_t(tdfFastScratchSize(kD, kM)));
  for (auto _ : state) {
    int32_t p = 0, o = 0;
    decimateTDFFrameFast(x.data(), h.data(), z.data(), sums.data(), y.data(), &p, &o, C, kM, kD, kLength,
                         kLength / kD, scratch.data());
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// Accelerated library on range(0) channels of range(2) samples; range(1) = 1 splits channels over
// the processors as the block does (one channel the grain).
void BM_Accelerated(benchmark::State &state) {
  const int C = int(state.range(0));
  const bool parallel = state.range(1) != 0;
  const int F = int(state.range(2));
  const auto x = uniform(size_t(C) * F, 1), h = uniform(kTaps, 2);
  std::vector<double> flipped(kTaps), context(size_t(C) * (2 * kD * kM - 2)), sums(C), y(size_t(C) * F / kD);
  std::vector<int32_t> selector(kD);
  for (auto _ : state) {
    int32_t k = (kD - 1) * kM, p = kD - 1, o = 0;
    decimateDFFrameHalide(x.data(), h.data(), flipped.data(), context.data(), y.data(), static_cast<double *>(nullptr),
                          sums.data(), selector.data(), kD, F, C, kM, &p, &k, &o, false, false, parallel ? 1 : 0);
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C, F);
}

// The memory ceiling of the accelerated runs: the same input read once and the same outputs written
// once (each output the sum of its period's samples), on one thread or split as BM_Accelerated
// splits. The counter is per output per tap as there, so the two read side by side.
void BM_StreamCeiling(benchmark::State &state) {
  const int C = int(state.range(0));
  const bool parallel = state.range(1) != 0;
  const int F = int(state.range(2));
  const auto x = uniform(size_t(C) * F, 1);
  std::vector<double> y(size_t(C) * F / kD);
  const auto channels = [&](int first, int end) {
    for (int c = first; c < end; ++c) {
      const double *in = x.data() + size_t(c) * F;
      double *out = y.data() + size_t(c) * (F / kD);
      for (int i = 0; i < F / kD; ++i) out[i] = (in[kD * i] + in[kD * i + 1]) + (in[kD * i + 2] + in[kD * i + 3]);
    }
  };
  for (auto _ : state) {
    if (parallel)
      tbb::parallel_for(
          tbb::blocked_range<int>(0, C, 1),
          [&](const tbb::blocked_range<int> &r) { channels(r.begin(), r.end()); }, tbb::auto_partitioner());
    else
      channels(0, C);
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C, F);
}

BENCHMARK(BM_DirectFormPlainKernel)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DirectFormManyPeriods)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransposedPlainKernel)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransposedVectorPrimitives)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransposedDefault)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Accelerated)
    ->Args({8, 0, kLength})
    ->Args({64, 0, kLength})
    ->Args({64, 1, kLength})
    ->Args({64, 0, 4096})
    ->Args({64, 1, 4096})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StreamCeiling)
    ->Args({64, 0, kLength})
    ->Args({64, 1, kLength})
    ->Args({64, 0, 4096})
    ->Args({64, 1, 4096})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace firdecim
