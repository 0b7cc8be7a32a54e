// Rate conversion 3/2 with 72 taps (24 per branch), double, 8 channels of 2^16 samples: the
// block's plain dot-product kernel and its vector-primitive form, and the accelerated library
// (serial on 8 and 64 channels, and 64 channels in parallel); complex data under real taps and
// real data under complex taps. The counter ns_per_output_tap is the wall time per output per
// polyphase tap.
// tests/blocks/multirate/bench_multirate_vs_scipy.py runs this program with scipy's peers.
#include <benchmark/benchmark.h>
#include <channel_cycle_lanes.h>
#include <complex_part_lanes.h>
#include <cycle_lanes.h>
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>

#include "accelerated_driver.h"
#include "kernels/upfirdn_kernels.h"
#include "polyphase_tables.h"
#include "runner_ranges.h"

namespace firsrc {
namespace {

constexpr int kL = 3, kM = 2, kTaps = 72, kLp = kTaps / kL, kLength = 1 << 16, kOut = kLength * kL / kM;

std::vector<double> uniform(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> v(n);
  for (double &x : v) x = u(g);
  return v;
}

void report(benchmark::State &state, int channels) {
  const double work = double(channels) * kOut * kLp;
  state.counters["ns_per_output_tap"] = benchmark::Counter(work * double(state.iterations()) * 1e-9,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// range(1): 0 plain dot products, 1 vector-primitive dot products.
void BM_RateConverterKernel(benchmark::State &state) {
  const int C = int(state.range(0));
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  const auto t = makePolyphaseTables(kL, kM);
  std::vector<double> ring(size_t(C) * kLp), y(size_t(C) * kOut);
  const DotProductKernel<double, double, double> dot =
      state.range(1) ? &dotProductIpp<double, double, double> : &dotProductPlain<double, double, double>;
  for (auto _ : state) {
    for (int c = 0; c < C; ++c) {
      int j = 0, a = 0;
      convertChannel(dot, x.data() + size_t(c) * kLength, kLength, ring.data(), c, kLp, kM, h.data(),
                     t.polyphaseSelector.data(), t.startIdx.data(), t.stopIdx.data(), &j, &a, y.data() + size_t(c) * kOut);
    }
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// The block's channel kernel for real data through vector registers. range(1): 0 the plain
// dot product's bits, 1 the two-segment one's (the block's choice for large frames); range(2): 0
// one thread, 1 in parallel as the block runs them (the two-segment form: frames cut into
// segments, each a chunk on the channel runners), 2 whole channels as tasks, 3 the segments as
// oneTBB tasks.
void BM_RateConverterLanes(benchmark::State &state) {
  const int C = int(state.range(0));
  const bool split = state.range(1) != 0, parallel = state.range(2) != 0;
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  const auto t = makePolyphaseTables(kL, kM);
  std::vector<double> ring(size_t(C) * kLp), y(size_t(C) * kOut);
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, parallel ? 64 : 1);
  auto channel = [&](size_t c) {
    int j = 0, a = 0;
    const double *xc = x.data() + c * kLength;
    double *rc = ring.data() + c * kLp, *yc = y.data() + c * kOut;
    if (split)
      cyclelanes::convertChannel<true>(xc, kLength, rc, kLp, kM, kL, h.data(), t.polyphaseSelector.data(),
                                       t.startIdx.data(), t.stopIdx.data(), &j, &a, yc);
    else
      cyclelanes::convertChannel<false>(xc, kLength, rc, kLp, kM, kL, h.data(), t.polyphaseSelector.data(),
                                        t.startIdx.data(), t.stopIdx.data(), &j, &a, yc);
  };
  // In parallel as the block runs the split form: every frame cut into segments, each a task.
  const cyclelanes::Segments g = cyclelanes::segments<true, double>(C, kLength, kLp, kM, 0, tbb::this_task_arena::max_concurrency());
  auto segment = [&](size_t i) {
    const size_t c = i / g.count;
    cyclelanes::convertSegment<true>(g, int(i % g.count), x.data() + c * kLength, kLength, ring.data() + c * kLp, kLp, kM,
                                     kL, h.data(), t.polyphaseSelector.data(), t.startIdx.data(), t.stopIdx.data(), 0, 0,
                                     y.data() + c * kOut);
  };
  for (auto _ : state) {
    if (parallel && split && state.range(2) == 1) {
      channelrunners::runRanges(C * g.count, [&](int first, int end) {
        for (int i = first; i < end; ++i) segment(size_t(i));
      });
      for (int c = 0; c < C; ++c) cyclelanes::moveRing(x.data() + size_t(c) * kLength, kLength, ring.data() + c * kLp, kLp, 0);
    } else if (parallel && split && state.range(2) == 3) {
      tbb::parallel_for(tbb::blocked_range<size_t>(0, size_t(C) * g.count, 1), [&](const tbb::blocked_range<size_t> &r) {
        for (size_t i = r.begin(); i != r.end(); ++i) segment(i);
      });
      for (int c = 0; c < C; ++c) cyclelanes::moveRing(x.data() + size_t(c) * kLength, kLength, ring.data() + c * kLp, kLp, 0);
    } else if (parallel)
      tbb::parallel_for(tbb::blocked_range<size_t>(0, size_t(C), 1), [&](const tbb::blocked_range<size_t> &r) {
        for (size_t c = r.begin(); c != r.end(); ++c) channel(c);
      });
    else
      for (size_t c = 0; c < size_t(C); ++c) channel(c);
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// Channels in vector lanes (whole lane groups; the block's form for 8 channels or more) or, range(3)
// = 1, one channel at a time (the form it replaces); range(3) = 2: lane groups of the 256-bit unit. range(1): 0 the plain dot product's bits, 1 the
// two-segment one's; range(2): inputs per channel (frames of 2^12 stay in the second-level cache:
// the kernel without the memory traffic; short frames show the cost per frame).
template <class T>
void BM_RateConverterChannelLanes(benchmark::State &state) {
  const int C = int(state.range(0)), F = int(state.range(2)), Q = F / kM * kL;
  const bool split = state.range(1) != 0, alone = state.range(3) == 1;
  const int lanes = state.range(3) == 2 ? 32 / int(sizeof(T)) : 0;
  const auto xd = uniform(size_t(C) * F, 1), hd = uniform(kTaps, 2);
  const std::vector<T> x(xd.begin(), xd.end()), h(hd.begin(), hd.end());
  const auto t = makePolyphaseTables(kL, kM);
  std::vector<T> ring(size_t(C) * kLp), y(size_t(C) * Q);
  auto frame = [&](auto twoSegment) {
    constexpr bool Split = decltype(twoSegment)::value;
    int j = 0, a = 0;
    if (!alone) {
      cyclelanes::convertFrame<Split>(x.data(), F, C, F, ring.data(), kLp, kM, kL, h.data(), t.polyphaseSelector.data(),
                                      t.startIdx.data(), t.stopIdx.data(), &j, &a, y.data(), Q, lanes);
      return;
    }
    for (int c = 0; c < C; ++c) {
      j = 0, a = 0;
      cyclelanes::convertChannel<Split>(x.data() + size_t(c) * F, F, ring.data() + size_t(c) * kLp, kLp, kM, kL, h.data(),
                                        t.polyphaseSelector.data(), t.startIdx.data(), t.stopIdx.data(), &j, &a,
                                        y.data() + size_t(c) * Q);
    }
  };
  for (auto _ : state) {
    if (split) frame(std::true_type{});
    else frame(std::false_type{});
    benchmark::DoNotOptimize(y.data());
  }
  state.counters["ns_per_output_tap"] = benchmark::Counter(double(C) * Q * kLp * double(state.iterations()) * 1e-9,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The block's parallel loop for real data of one type and at least one lane group: lane groups
// in runs of output groups and the other channels in segments, each a task on the channel runners.
// range(1): 0 the plain dot product's bits, 1 the two-segment one's; range(2): 1 the same pieces as
// oneTBB tasks.
template <bool Split>
void parallelLanes(benchmark::State &state) {
  const int C = int(state.range(0));
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  const auto t = makePolyphaseTables(kL, kM);
  std::vector<double> ring(size_t(C) * kLp), y(size_t(C) * kOut);
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, 64);
  cyclelanes::FrameTasks<Split, double> tasks;
  tasks.x = x.data(), tasks.coef = h.data(), tasks.selector = t.polyphaseSelector.data();
  tasks.startIdx = t.startIdx.data(), tasks.stopIdx = t.stopIdx.data(), tasks.ring = ring.data(), tasks.y = y.data();
  tasks.xStride = kLength, tasks.yStride = kOut, tasks.C = C, tasks.F = kLength, tasks.Lp = kLp, tasks.M = kM;
  tasks.L = kL;
  for (auto _ : state) {
    if (!tasks.prepare(tbb::this_task_arena::max_concurrency())) {
      state.SkipWithError("no lane plan");
      return;
    }
    if (state.range(2))
      tbb::parallel_for(tbb::blocked_range<long long>(0, tasks.count(), 1), [&](const tbb::blocked_range<long long> &r) {
        for (long long i = r.begin(); i != r.end(); ++i) tasks.run(i);
      });
    else
      channelrunners::runRanges(int(tasks.count()), [&](int first, int end) {
        for (int i = first; i < end; ++i) tasks.run(i);
      });
    tasks.finish();
    tasks.j0 = int(((tasks.j0 - kLength) % kLp + kLp) % kLp);
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}
void BM_RateConverterChannelLanesParallel(benchmark::State &state) {
  if (state.range(1)) parallelLanes<true>(state);
  else parallelLanes<false>(state);
}

// range(1): 0 serial on one thread, 1 channels in parallel.
void BM_RateConverterAccelerated(benchmark::State &state) {
  const int C = int(state.range(0));
  const bool parallel = state.range(1) != 0;
  const auto x = uniform(size_t(C) * kLength, 1), h = uniform(kTaps, 2);
  const auto t = makePolyphaseTables(kL, kM);
  std::vector<double> g(kTaps), ctx(size_t(C) * (kLp - 1)), y(size_t(C) * kOut);
  std::vector<HalideChannelState> states;
  int32_t flag = 0;
  halideInit(&flag);
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, parallel ? 64 : 1);
  for (auto _ : state) {
    uint32_t phase = 0, used = kL;
    halideRateConverterDriver(x.data(), h.data(), g.data(), ctx.data(), y.data(), t.indexSelector.data(),
                              t.polyphaseSelector.data(), kL, kM, kLength, C, kLp, flag, kOut, &phase, &used,
                              parallel ? 1 : 0, states);
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// Complex data under real taps (double, C channels): range(1) 0 the block's dot-product kernels
// one channel at a time (range(2): 0 plain, 1 two-segment), 1 both parts of every channel as real
// channels in vector lanes (the same bits), 2 the accelerated library through the driver, serial.
void BM_RateConverterComplexRealTaps(benchmark::State &state) {
  using Z = Complex<double>;
  const int C = int(state.range(0));
  const auto re = uniform(size_t(C) * kLength, 1), im = uniform(size_t(C) * kLength, 3), h = uniform(kTaps, 2);
  std::vector<Z> x(re.size()), ring(size_t(C) * kLp), y(size_t(C) * kOut), ctx(size_t(C) * (kLp - 1));
  for (size_t i = 0; i < x.size(); ++i) x[i] = {re[i], im[i]};
  std::vector<double> g(kTaps);
  const auto t = makePolyphaseTables(kL, kM);
  std::vector<HalideChannelState> states;
  const bool split = state.range(2) != 0;
  const DotProductKernel<Z, double, Z> dot = split ? &dotProductIpp<Z, double, Z> : &dotProductPlain<Z, double, Z>;
  for (auto _ : state) {
    int j = 0, a = 0;
    if (state.range(1) == 0) {
      for (int c = 0; c < C; ++c) {
        j = 0, a = 0;
        convertChannel(dot, x.data() + size_t(c) * kLength, kLength, ring.data(), c, kLp, kM, h.data(),
                       t.polyphaseSelector.data(), t.startIdx.data(), t.stopIdx.data(), &j, &a,
                       y.data() + size_t(c) * kOut);
      }
    } else if (state.range(1) == 1) {
      const auto frame = [&](auto s) {
        cyclelanes::convertComplexFrame<decltype(s)::value>(x.data(), kLength, C, kLength, ring.data(), kLp, kM, kL,
                                                            h.data(), t.polyphaseSelector.data(), t.startIdx.data(),
                                                            t.stopIdx.data(), &j, &a, y.data(), kOut);
      };
      if (split) frame(std::true_type{});
      else frame(std::false_type{});
    } else {
      uint32_t phase = 0, used = kL;
      halideRateConverterDriver(x.data(), h.data(), g.data(), ctx.data(), y.data(), t.indexSelector.data(),
                                t.polyphaseSelector.data(), kL, kM, kLength, C, kLp, 1, kOut, &phase, &used, 0, states);
    }
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

// Real data under complex taps (double, C channels): range(1) 0 the block's plain dot-product
// kernel one channel at a time, 1 the accelerated library through the driver, serial.
void BM_RateConverterComplexTaps(benchmark::State &state) {
  using Z = Complex<double>;
  const int C = int(state.range(0));
  const auto x = uniform(size_t(C) * kLength, 1), re = uniform(kTaps, 2), im = uniform(kTaps, 4);
  std::vector<Z> h(kTaps), g(kTaps), y(size_t(C) * kOut);
  for (int i = 0; i < kTaps; ++i) h[i] = {re[i], im[i]};
  std::vector<double> ring(size_t(C) * kLp), ctx(size_t(C) * (kLp - 1));
  const auto t = makePolyphaseTables(kL, kM);
  std::vector<HalideChannelState> states;
  for (auto _ : state) {
    if (state.range(1) == 0) {
      for (int c = 0; c < C; ++c) {
        int j = 0, a = 0;
        convertChannel(&dotProductPlain<double, Z, Z>, x.data() + size_t(c) * kLength, kLength, ring.data(), c, kLp,
                       kM, h.data(), t.polyphaseSelector.data(), t.startIdx.data(), t.stopIdx.data(), &j, &a,
                       y.data() + size_t(c) * kOut);
      }
    } else {
      uint32_t phase = 0, used = kL;
      halideRateConverterDriver(x.data(), h.data(), g.data(), ctx.data(), y.data(), t.indexSelector.data(),
                                t.polyphaseSelector.data(), kL, kM, kLength, C, kLp, 1, kOut, &phase, &used, 0, states);
    }
    benchmark::DoNotOptimize(y.data());
  }
  report(state, C);
}

BENCHMARK(BM_RateConverterKernel)->Args({8, 0})->Args({8, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RateConverterLanes)->Args({8, 0, 0})->Args({8, 1, 0})->Args({64, 1, 0})->Args({64, 1, 1})->Args({64, 1, 2})->Args({64, 1, 3})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_RateConverterChannelLanes, double)
    ->Args({8, 1, kLength, 0})->Args({8, 0, kLength, 0})->Args({8, 1, 1 << 12, 0})->Args({64, 1, kLength, 0})->Args({4, 1, kLength, 2})->Args({4, 1, kLength, 1})
    ->Args({8, 0, 96, 0})->Args({8, 0, 96, 1})->Args({16, 0, 384, 0})->Args({16, 0, 384, 1})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_RateConverterChannelLanes, float)
    ->Args({8, 1, kLength, 0})->Args({8, 1, kLength, 1})->Args({16, 1, kLength, 0})->Args({8, 0, 96, 0})->Args({8, 0, 96, 1})
    ->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_RateConverterChannelLanesParallel)->Args({64, 1, 0})->Args({64, 1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RateConverterComplexRealTaps)->Args({8, 0, 0})->Args({8, 0, 1})->Args({8, 1, 0})->Args({8, 1, 1})
    ->Args({8, 2, 0})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RateConverterComplexTaps)->Args({8, 0})->Args({8, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RateConverterAccelerated)->Args({8, 0})->Args({64, 0})->Args({64, 1})->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace firsrc
