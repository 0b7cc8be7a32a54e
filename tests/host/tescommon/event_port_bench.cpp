// Cost of one event-port decision per hit, and of the best-precision rule.
#include <benchmark/benchmark.h>
#include <tescommon/data_types.h>
#include <tescommon/event_port.h>

#include <vector>

namespace {

void BM_EventPortEitherEdgeDouble(benchmark::State &state) {
  std::vector<double> inputs(4096);
  for (size_t i = 0; i < inputs.size(); ++i) inputs[i] = static_cast<double>(static_cast<int>(i % 7) - 3);
  double value = 0.0;
  DSPTesCommon::EventPort port(0, &value, 1, DSPTesCommon::EVENT_PORT_MODE_EITHER);
  size_t events = 0;
  for (auto _ : state) {
    for (double v : inputs) {
      value = v;
      events += port.eventPortHasEvent();
    }
  }
  benchmark::DoNotOptimize(events);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * inputs.size()));
}
BENCHMARK(BM_EventPortEitherEdgeDouble);

void BM_BestPrecisionFracLength(benchmark::State &state) {
  std::vector<double> values;
  for (int k = -30; k < 30; ++k) values.push_back(1.2345 * (k % 2 ? -1 : 1) * static_cast<double>(1 << (k & 15)));
  int sum = 0;
  for (auto _ : state)
    for (double v : values) sum += DSPTesCommon::dspComputeBestPrecFracLength(v, 16, 1);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * values.size()));
}
BENCHMARK(BM_BestPrecisionFracLength);

}  // namespace
