// The window system object on 16-bit input (1024 rows x 8 channels, Q15 window, products rounded
// into 24 bits, output back in 16 bits with saturation): one step on the stored-integer plans
// against the same step on the value objects' operators. Counter: ns per element.
#include <benchmark/benchmark.h>
#include <fixpt_fast.h>
#include <qy.h>
#include <sysobj/runtime.h>
#include <winfcn/window_functions.h>

#include <random>
#include <vector>

namespace {

constexpr int kRows = 1024, kChannels = 8;

void BM_WindowFixpt(benchmark::State &state, bool plans) {
  winfcn::registerWindowFunctions();
  const std::vector<double> p = {1, 8, 1, 1, 6, 1, 50, 5, 4, -30, 0, 0, 0, 0, 1, 0, 16, 15,
                                 0, 16, 15, 0, 24, 12, 2, 16, 15, 4, 2};
  std::vector<qy::ArrayPtr> params;
  for (size_t i = 0; i < p.size(); ++i) params.emplace_back(i == 10 ? qyCreateString("") : qyCreateDoubleScalar(p[i]));
  sysobj::SystemObjectOptions o;
  o.deliverableFolder = TESSARYN_BENCH_DELIVERABLE_DIR;
  sysobj::SystemObject obj("sob_window", std::move(params), o);
  const qySize dims[2] = {kRows, kChannels};
  qy::ArrayPtr x(qyCreateNumericArray(2, dims, qyINT16_CLASS, qyREAL));
  std::mt19937 rng(1);
  auto *d = static_cast<int16_t *>(qyGetData(x.get()));
  for (int i = 0; i < kRows * kChannels; ++i) d[i] = static_cast<int16_t>(rng());
  DSPFixpt::fast::kernelsEnabled() = plans;
  for (auto _ : state) benchmark::DoNotOptimize(obj.step({x.get()}));
  DSPFixpt::fast::kernelsEnabled() = true;
  state.counters["ns_per_element"] = benchmark::Counter(
      kRows * kChannels * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_WindowFixpt, plans, true);
BENCHMARK_CAPTURE(BM_WindowFixpt, value_objects, false);

}  // namespace
