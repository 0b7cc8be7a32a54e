// Cost of one system-object step through the runtime (input copy, outputs, update, output
// arrays) for tst_sob_gain, against the frame size.
#include <benchmark/benchmark.h>
#include <sysobj/runtime.h>

#include <algorithm>

namespace {

void BM_GainStep(benchmark::State &state) {
  const qySize rows = state.range(0);
  std::vector<qy::ArrayPtr> p;
  for (double v : {2.0, 0.0, 0.0, 32.0, 10.0}) p.emplace_back(qyCreateDoubleScalar(v));
  sysobj::SystemObject obj("tst_sob_gain", std::move(p));
  qy::ArrayPtr u(qyCreateDoubleMatrix(rows, 2, qyREAL));
  std::fill_n(qyGetPr(u.get()), rows * 2, 1.0);
  for (auto _ : state) {
    auto y = obj.step({u.get()});
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * rows * 2);
}
BENCHMARK(BM_GainStep)->Arg(1)->Arg(64)->Arg(4096);

}  // namespace
