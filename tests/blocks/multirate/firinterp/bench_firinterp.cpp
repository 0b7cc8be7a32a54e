// Interpolation by 4 with 64 taps (16 per phase), double, 8 channels of 2^16 samples: the block's
// frame kernel (vector body for real data) and the accelerated library (serial, and channels
// in parallel on 64 channels); complex data under real taps and real data under complex taps. The
// counter ns_per_output_tap is the wall time per output per polyphase tap.
// tests/blocks/multirate/bench_multirate_vs_scipy.py runs this program with scipy's peers.
#include <benchmark/benchmark.h>
#include <tbb/global_control.h>

#include <cstdint>
#include <random>
#include <vector>

#include "accelerated_kernel.h"
#include "kernels/upfir_kernels.h"

namespace firinterp {
namespace {

constexpr int kL = 4, kTaps = 64, kP = kTaps / kL, kLength = 1 << 16;

std::vector<double> uniform(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> v(n);
  for (double &x : v) x = u(g);
  return v;
}

void report(benchmark::State &state, int channels) {
  const double work = double(channels) * kLength * kL * kP;
  state.counters["ns_per_output_tap"] = benchmark::Counter(work * double(state.iterations()) * 1e-9,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_InterpolatorFrameLoop(benchmark::State &state) {
  const int C = int(state.range(0));
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  std::vector<double> d(size_t(C) * (kP - 1)), y(size_t(C) * kLength * kL);
  for (auto _ : state) {
    upFIRFrameLoop(kLength, C, kL, kP, x.data(), d.data(), h.data(), y.data());
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// The vector-primitive frame kernel (same bits as the plain loop; for real data of one type it
// runs the loop's vector body). P = 16 is below its size rule for real double data (18), so this
// measures the kernel itself, not the block's choice.
void BM_InterpolatorFrameIpp(benchmark::State &state) {
  const int C = int(state.range(0));
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  std::vector<double> d(size_t(C) * (kP - 1)), w(size_t(kLength) + kP - 1), y(size_t(C) * kLength * kL);
  for (auto _ : state) {
    upFIRFrameIpp(kLength, C, kL, kP, x.data(), d.data(), h.data(), y.data(), w.data());
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// range(1): 0 serial on one thread, 1 channels in parallel.
void BM_InterpolatorAccelerated(benchmark::State &state) {
  const int C = int(state.range(0));
  const bool parallel = state.range(1) != 0;
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  std::vector<double> d(size_t(C) * (kP - 1)), ctx(d.size()), g(kTaps), y(size_t(C) * kLength * kL);
  int32_t grain = 0;
  halideTBBInit(&grain, C, parallel);
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, parallel ? 64 : 1);
  for (auto _ : state) {
    upFIRHalideStep(kLength, C, kL, kP, x.data(), d.data(), h.data(), g.data(), ctx.data(), y.data(), 0, grain);
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// Complex data under real taps (double, C channels): range(1) 0 the loop alone (the block's form
// before complex data went part by part), 1 the block's frame kernel (parts through the vector
// body, the same bits), 2 the accelerated library, serial.
void BM_InterpolatorComplexRealTaps(benchmark::State &state) {
  using Z = firdecim::Complex<double>;
  const int C = int(state.range(0));
  const auto re = uniform(size_t(C) * kLength, 1), im = uniform(size_t(C) * kLength, 3), h = uniform(kTaps, 2);
  std::vector<Z> x(re.size()), d(size_t(C) * (kP - 1)), ctx(d.size()), y(size_t(C) * kLength * kL);
  for (size_t i = 0; i < x.size(); ++i) x[i] = {re[i], im[i]};
  std::vector<double> g(kTaps);
  for (auto _ : state) {
    if (state.range(1) == 0)
      upFIRFrameLoop<Z, double, Z, false>(kLength, C, kL, kP, x.data(), d.data(), h.data(), y.data());
    else if (state.range(1) == 1)
      upFIRFrameLoop(kLength, C, kL, kP, x.data(), d.data(), h.data(), y.data());
    else
      upFIRHalideStep(kLength, C, kL, kP, x.data(), d.data(), h.data(), g.data(), ctx.data(), y.data(), 0, 0);
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// Real data under complex taps (double, C channels): range(1) 0 the loop alone, 1 the block's
// frame kernel (the taps' two parts as two real filters, the same bits), 2 the accelerated
// library, serial.
void BM_InterpolatorComplexTaps(benchmark::State &state) {
  using Z = firdecim::Complex<double>;
  const int C = int(state.range(0));
  const auto x = uniform(size_t(C) * kLength, 1), re = uniform(kTaps, 2), im = uniform(kTaps, 4);
  std::vector<Z> h(kTaps), g(kTaps), y(size_t(C) * kLength * kL);
  for (int i = 0; i < kTaps; ++i) h[i] = {re[i], im[i]};
  std::vector<double> d(size_t(C) * (kP - 1)), ctx(d.size());
  for (auto _ : state) {
    if (state.range(1) == 0)
      upFIRFrameLoop<double, Z, Z, false>(kLength, C, kL, kP, x.data(), d.data(), h.data(), y.data());
    else if (state.range(1) == 1)
      upFIRFrameLoop(kLength, C, kL, kP, x.data(), d.data(), h.data(), y.data());
    else
      upFIRHalideStep(kLength, C, kL, kP, x.data(), d.data(), h.data(), g.data(), ctx.data(), y.data(), 0, 0);
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

BENCHMARK(BM_InterpolatorFrameLoop)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InterpolatorFrameIpp)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InterpolatorComplexRealTaps)->Args({8, 0})->Args({8, 1})->Args({8, 2})->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_InterpolatorComplexTaps)->Args({8, 0})->Args({8, 1})->Args({8, 2})->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_InterpolatorAccelerated)->Args({8, 0})->Args({64, 0})->Args({64, 1})->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace firinterp
