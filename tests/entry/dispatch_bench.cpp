// Cost of one method call through zebFunction: the set-up of the call arguments, the dispatch on
// the code and the stock outputs body with a cache whose run does nothing.
#include <benchmark/benchmark.h>

#include <entry/cache_bases.h>

#include "block_harness.h"

namespace {

struct Idle : DSPYFcnCache {
  void run() override { benchmark::ClobberMemory(); }
};

void BM_DispatchOutputs(benchmark::State &state) {
  entry_test::BlockHarness h("tst_entryblock");
  TesStruct *S = h.makeRecord({1, 1});
  h.setUp();
  Idle idle;
  tqSetUserData(S, &idle);
  qy::ArrayPtr code = entry_test::scalar(104);
  qy::ArrayPtr empty = entry_test::empty();
  qyArray *prhs[4] = {empty.get(), empty.get(), empty.get(), code.get()};
  qyArray *plhs[2] = {nullptr, reinterpret_cast<qyArray *>(S)};
  zebFunctionPtr entry = h.lib().entry();
  for (auto _ : state) entry(-1, plhs, 4, prhs);
  tqSetUserData(S, nullptr);
}
BENCHMARK(BM_DispatchOutputs);

}  // namespace
