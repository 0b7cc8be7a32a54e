// Fixed-point run operations with complex data or complex coefficients: the exact path (first
// argument 0, the DSPFixpt::Fixpt operators) against the integer kernels (1) in the same run.
// 16-bit data and coefficients, 32-bit products, 40-bit accumulators, frames of 256 samples of
// one channel, min/max logging on. Reported per sample (and tap, stage or section).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "fixpt_fir_caches.h"
#include "fixpt_iir_caches.h"
#include "fixpt_sos_caches.h"
#include "fixpt_test_support.h"

namespace {

using namespace dffixpt_test;
using namespace digitalfilter::fixpt;

constexpr int kFrame = 256;
constexpr Ty kIn{16, 15}, kCoef{16, 14}, kProd{32, 29}, kAcc{40, 29}, kOut{16, 15};

// Which values are complex.
struct Cplx {
  bool data, coef;
  bool out() const { return data || coef; }
};
constexpr Cplx kBoth{true, true}, kData{true, false}, kCoefs{false, true};

// Stored integers spread over a quarter of the 16-bit range, so that few sums saturate.
Buffer filled(Ty t, int count, bool complex, int seed) {
  Buffer b(t, count, complex);
  for (int i = 0; i < b.slots(); ++i) b.set(i, ((i * 7919 + seed * 104729) % 16000) - 8000);
  return b;
}
FixptPtr view(Buffer &b, Ty t, const char *label, bool complex) {
  return b.view(attrs(t, kProd, kAcc, label, complex));
}
FixptPtr value(Ty t, const char *label, bool complex, int count = 1) {
  return scalar(attrs(t, kProd, kAcc, label, complex), count);
}

// Selects the path for the benchmark's run and restores the default after it.
struct Path {
  explicit Path(const benchmark::State &state) {
    DSPFixpt::fast::kernelsEnabled() = state.range(0) != 0;
  }
  ~Path() { DSPFixpt::fast::kernelsEnabled() = true; }
};

// False, with the benchmark skipped, when the kernels were asked for and the cache has none.
bool kernelTakes(benchmark::State &state, const FixptFilterCache &cache) {
  if (state.range(0) == 0 || cache.hasFastKernel()) return true;
  state.SkipWithError("no integer kernel takes these values");
  return false;
}

void perItem(benchmark::State &state, const char *name, double itemsPerRun) {
  state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * itemsPerRun,
                                            benchmark::Counter::kIsRate |
                                                benchmark::Counter::kInvert);
}

// FIR direct form of 64 taps.
void firDirectForm(benchmark::State &state, Cplx x) {
  const Path path(state);
  const int taps = 64;
  Buffer in = filled(kIn, kFrame, x.data, 1), out(kOut, kFrame, x.out()),
         h = filled(kCoef, taps, x.coef, 2), s(kIn, taps, x.data);
  int32_t position = 0;
  FilterFixptFIRDFYFcnCache cache(
      view(in, kIn, "Input", x.data), view(h, kCoef, "Numerator coefficients", x.coef),
      view(s, kIn, "State", x.data), view(out, kOut, "Output", x.out()),
      value(kAcc, "Accumulator", x.out()), taps, {kFrame, 1, true}, &position);
  if (!kernelTakes(state, cache)) return;
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample/tap", static_cast<double>(kFrame) * taps);
}
void BM_FirDirectFormComplexCoefficients(benchmark::State &s) { firDirectForm(s, kBoth); }
void BM_FirDirectFormRealDataComplexCoefficients(benchmark::State &s) { firDirectForm(s, kCoefs); }
BENCHMARK(BM_FirDirectFormComplexCoefficients)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirDirectFormRealDataComplexCoefficients)
    ->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Symmetric FIR of 64 taps, complex data.
void BM_FirSymmetricComplexData(benchmark::State &state) {
  const Path path(state);
  const int taps = 64;
  constexpr Ty kTapSum{17, 15};
  Buffer in = filled(kIn, kFrame, true, 1), out(kOut, kFrame, true),
         h = filled(kCoef, taps, false, 2), s(kIn, taps - 1, true);
  int32_t position = 0;
  FilterFixptFIRDFSymYFcnCache cache(
      view(in, kIn, "Input", true), view(h, kCoef, "Numerator coefficients", false),
      view(s, kIn, "State", true), view(out, kOut, "Output", true),
      value(kTapSum, "Tap sum", true), value(kAcc, "Accumulator", true), kFrame, 1, taps,
      &position, 7);
  if (!kernelTakes(state, cache)) return;
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample/tap", static_cast<double>(kFrame) * taps);
}
BENCHMARK(BM_FirSymmetricComplexData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// FIR lattice of 16 stages.
void lattice(benchmark::State &state, Cplx x) {
  const Path path(state);
  const int K = 16;
  Buffer in = filled(kIn, kFrame, x.data, 1), out(kOut, kFrame, x.out()),
         k = filled(kCoef, K, x.coef, 2), s(kIn, K, x.out());
  FilterFixptLatticeYFcnCache cache(
      view(in, kIn, "Input", x.data), view(k, kCoef, "Numerator coefficients", x.coef),
      view(s, kIn, "State", x.out()), view(out, kOut, "Output", x.out()),
      value(kAcc, "Accumulator", x.out(), 2), kFrame, 1, K, false, true);
  if (!kernelTakes(state, cache)) return;
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample/stage", static_cast<double>(kFrame) * K);
}
void BM_FirLatticeComplexData(benchmark::State &s) { lattice(s, kData); }
void BM_FirLatticeComplexCoefficients(benchmark::State &s) { lattice(s, kBoth); }
BENCHMARK(BM_FirLatticeComplexData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirLatticeComplexCoefficients)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// All-pole direct form of order 8 with complex coefficients.
void BM_AllPoleComplexCoefficients(benchmark::State &state) {
  const Path path(state);
  const int N = 9;
  Buffer in = filled(kIn, kFrame, true, 1), out(kOut, kFrame, true), h(kCoef, N, true),
         s(kOut, N, true);
  for (int i = 0; i < h.slots(); ++i) h.set(i, (i % 3 - 1) * 300);
  int32_t position = 0;
  FilterFixptAllPoleDFYFcnCache cache(
      view(in, kIn, "Input", true), view(h, kCoef, "Denominator coefficients", true),
      view(s, kOut, "State", true), view(out, kOut, "Output", true),
      value(kAcc, "Accumulator", true), N, {kFrame, 1, true}, N, &position);
  if (!kernelTakes(state, cache)) return;
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample", kFrame);
}
BENCHMARK(BM_AllPoleComplexCoefficients)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// IIR of order 2 in the four direct forms.
enum class Iir { DF1, DF1T, DF2, DF2T };
void iir(benchmark::State &state, Iir form, Cplx x) {
  const Path path(state);
  const int N = 3;
  Buffer in = filled(kIn, kFrame, x.data, 3), out(kOut, kFrame, x.out());
  Buffer b(kCoef, N, x.coef), a(kCoef, N, x.coef);
  const int64_t bv[] = {2000, 4000, 2000}, av[] = {16384, -8000, 3000};
  for (int i = 0; i < N; ++i) {
    b.set(x.coef ? 2 * i : i, bv[i]);
    a.set(x.coef ? 2 * i : i, av[i]);
  }
  auto num = view(b, kCoef, "Numerator coefficients", x.coef);
  auto den = view(a, kCoef, "Denominator coefficients", x.coef);
  auto input = view(in, kIn, "Input", x.data);
  auto output = view(out, kOut, "Output", x.out());
  const bool c = x.out();
  Buffer s1(kAcc, N, c), s2(kAcc, N, c), xs(kIn, N - 1, x.data), ys(kOut, N - 1, c);
  int32_t positions[2] = {0, 0};
  const FrameShape shape{kFrame, 1, true};
  std::unique_ptr<FixptFilterCache> cache;
  switch (form) {
    case Iir::DF1:
      cache = std::make_unique<FilterFixptIIRDF1YFcnCache>(
          std::move(input), std::move(num), std::move(den), view(xs, kIn, "Input state", x.data),
          view(ys, kOut, "Output state", c), std::move(output), value(kAcc, "Accumulator", c),
          value(kAcc, "Accumulator", c), shape, N, N, positions);
      break;
    case Iir::DF1T:
      cache = std::make_unique<FilterFixptIIRDF1TYFcnCache>(
          std::move(input), std::move(num), std::move(den), view(s1, kAcc, "State", c),
          view(s2, kAcc, "State", c), std::move(output), value(kIn, "Multiplicand", c),
          value(kAcc, "Accumulator", c), value(kAcc, "Accumulator", c), shape, N, N);
      break;
    case Iir::DF2:
      cache = std::make_unique<FilterFixptIIRDF2YFcnCache>(
          std::move(input), std::move(num), std::move(den), view(s1, kAcc, "State", c),
          std::move(output), value(kAcc, "Accumulator", c), value(kAcc, "Accumulator", c), N,
          shape, N, N, positions);
      break;
    case Iir::DF2T:
      cache = std::make_unique<FilterFixptIIRDF2TYFcnCache>(
          std::move(input), std::move(num), std::move(den), view(s1, kAcc, "State", c),
          std::move(output), value(kAcc, "Accumulator", c), value(kAcc, "Accumulator", c), N,
          shape, N, N);
      break;
  }
  if (!kernelTakes(state, *cache)) return;
  for (auto _ : state) cache->run();
  perItem(state, "ns/sample", kFrame);
}
void BM_IirDF1ComplexData(benchmark::State &s) { iir(s, Iir::DF1, kData); }
void BM_IirDF2ComplexData(benchmark::State &s) { iir(s, Iir::DF2, kData); }
void BM_IirDF2TComplexCoefficients(benchmark::State &s) { iir(s, Iir::DF2T, kBoth); }
void BM_IirDF1TRealDataComplexCoefficients(benchmark::State &s) { iir(s, Iir::DF1T, kCoefs); }
BENCHMARK(BM_IirDF1ComplexData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IirDF2ComplexData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IirDF2TComplexCoefficients)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IirDF1TRealDataComplexCoefficients)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Four sections in each form, complex data; direct form II transposed also with complex
// coefficients.
void sections(benchmark::State &state, int form, Cplx x) {
  const Path path(state);
  const int S = 4;
  const bool c = x.out();
  Buffer in = filled(kIn, kFrame, x.data, 4), out(kOut, kFrame, c);
  Buffer num(kCoef, 3 * S, x.coef), den(kCoef, 2 * S, x.coef), g(kCoef, S + 1);
  const int w = x.coef ? 2 : 1;
  for (int k = 0; k < S; ++k) {
    num.set(w * 3 * k, 2000);
    num.set(w * (3 * k + 1), 4000);
    num.set(w * (3 * k + 2), 2000);
    den.set(w * 2 * k, -8000);
    den.set(w * (2 * k + 1), 3000);
  }
  for (int k = 0; k <= S; ++k) g.set(k, 15000);
  Buffer s1(kAcc, 2 * S, c), s2(kAcc, 2 * S, c);
  auto input = view(in, kIn, "Input", x.data);
  auto b = view(num, kCoef, "Numerator coefficients", x.coef);
  auto a = view(den, kCoef, "Denominator coefficients", x.coef);
  auto gain = view(g, kCoef, "Scale values", false);
  auto output = view(out, kOut, "Output", c);
  auto u = value(kIn, "Section input", c), v = value(kIn, "Section output", c);
  auto numAcc = value(kAcc, "Accumulator", c), denAcc = value(kAcc, "Accumulator", c);
  const SosShape shape{S, kFrame, 1};
  std::unique_ptr<FixptFilterCache> cache;
  switch (form) {
    case 0:
      cache = std::make_unique<FilterFixptSOSDF1YFcnCache>(
          std::move(input), std::move(b), std::move(a), std::move(gain),
          view(s1, kAcc, "Input state", c), view(s2, kAcc, "Output state", c), std::move(output),
          std::move(u), std::move(v), std::move(numAcc), std::move(denAcc), shape);
      break;
    case 1:
      cache = std::make_unique<FilterFixptSOSDF1TYFcnCache>(
          std::move(input), std::move(b), std::move(a), std::move(gain),
          view(s1, kAcc, "State", c), view(s2, kAcc, "State", c), std::move(output),
          value(kIn, "Multiplicand", c), std::move(u), std::move(v), std::move(numAcc),
          std::move(denAcc), shape);
      break;
    case 2:
      cache = std::make_unique<FilterFixptSOSDF2YFcnCache>(
          std::move(input), std::move(b), std::move(a), std::move(gain),
          view(s1, kAcc, "State", c), std::move(output), std::move(u), std::move(v),
          value(kAcc, "State", c), std::move(numAcc), std::move(denAcc), shape);
      break;
    default:
      cache = std::make_unique<FilterFixptSOSDF2TYFcnCache>(
          std::move(input), std::move(b), std::move(a), std::move(gain),
          view(s1, kAcc, "State", c), std::move(output), std::move(u), std::move(v),
          std::move(numAcc), std::move(denAcc), shape);
      break;
  }
  if (!kernelTakes(state, *cache)) return;
  for (auto _ : state) cache->run();
  perItem(state, "ns/sample/section", static_cast<double>(kFrame) * S);
}
void BM_SosDF1ComplexData(benchmark::State &s) { sections(s, 0, kData); }
void BM_SosDF1TComplexData(benchmark::State &s) { sections(s, 1, kData); }
void BM_SosDF2ComplexData(benchmark::State &s) { sections(s, 2, kData); }
void BM_SosDF2TComplexCoefficients(benchmark::State &s) { sections(s, 3, kBoth); }
BENCHMARK(BM_SosDF1ComplexData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SosDF1TComplexData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SosDF2ComplexData)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SosDF2TComplexCoefficients)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
