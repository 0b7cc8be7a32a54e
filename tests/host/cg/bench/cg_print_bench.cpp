// Cost of building and printing generated code: a FIR-like function of N taps unrolled into
// N statements, built through the facade and printed to C.
#include <benchmark/benchmark.h>

#include "cg/dspcg.h"
#include "cg/printer.h"

namespace {

class Unrolled : public DSPCG::CoreCtx {
 public:
  Unrolled(void *h, int taps) : CoreCtx(h, 3, 0), taps_(taps) {}
  void config() override { hasOutputFcn(true); }
  void generateOutputFcn() override {
    DSPCG::NumRef acc = localNumVar(doubleT(), "acc", 0.0);
    DSPCG::NumRef u = getInputNumRef(0), c = getParamNumRef(0);
    for (int i = 0; i < taps_; ++i) append(acc += u[i] * c[i]);
    append(getOutputNumRef(0) = acc);
  }

 private:
  int taps_;
};

void BM_BuildAndPrint(benchmark::State &state) {
  const int taps = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CG::ModelCodeUnit unit("bench");
    CG::BlockCodeContext blk(unit, "fir");
    blk.inputs = {{0, taps}};
    blk.outputs = {{0, 1}};
    blk.params = {{"C", 0, taps}};
    Unrolled g(&blk, taps);
    g.constructCode();
    std::string text = CG::printC(unit.ctx());
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * taps);
}
BENCHMARK(BM_BuildAndPrint)->Arg(64)->Arg(1024)->Arg(16384);

}  // namespace
