// Fixed-point run operations: FIR direct form (real and complex data) and symmetric FIR (64
// taps), FIR lattice (16 stages), IIR direct form II transposed (order 2, real and complex data)
// and sections in direct form II transposed (4), 16-bit data and coefficients, 40-bit
// accumulators, frames of 256 samples, min/max logging on. Reported per sample of each channel
// and tap (or section). First argument: 0 runs the DSPFixpt::Fixpt operators (the exact path), 1
// the integer kernels; second: channels. The ...32 benchmarks run the same structures with 32-bit
// data and coefficients, 64-bit products and 72-bit accumulators (128-bit words).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fixpt_fir_caches.h"
#include "fixpt_iir_caches.h"
#include "fixpt_sos_caches.h"
#include "fixpt_test_support.h"

namespace {

using namespace dffixpt_test;
using namespace digitalfilter::fixpt;

constexpr int kFrame = 256;
constexpr Ty kIn{16, 15}, kCoef{16, 15}, kProd{32, 30}, kAcc{40, 30}, kOut{16, 15};

Buffer filled(Ty t, int count, int seed) {
  Buffer b(t, count);
  for (int i = 0; i < count; ++i) b.set(i, ((i * 7919 + seed * 104729) % 20000) - 10000);
  return b;
}

FixptPtr acc() { return scalar(attrs(kAcc, kProd, kAcc, "Accumulator")); }

// Selects the path for the benchmark's run and restores the default after it.
struct Path {
  explicit Path(const benchmark::State &state) {
    DSPFixpt::fast::kernelsEnabled() = state.range(0) != 0;
  }
  ~Path() { DSPFixpt::fast::kernelsEnabled() = true; }
};

void perItem(benchmark::State &state, const char *name, double itemsPerRun) {
  state.counters[name] = benchmark::Counter(static_cast<double>(state.iterations()) * itemsPerRun,
                                            benchmark::Counter::kIsRate |
                                                benchmark::Counter::kInvert);
}

// A plain int64 multiply-accumulate FIR over the same frames and taps: the integer arithmetic
// underneath, without types.
void BM_PlainInt64Fir(benchmark::State &state) {
  const int taps = 64, channels = static_cast<int>(state.range(0));
  std::vector<int64_t> x(static_cast<size_t>(kFrame + taps) * channels), h(taps), y(x.size());
  for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<int16_t>(i * 7919);
  for (int k = 0; k < taps; ++k) h[k] = static_cast<int16_t>(k * 104729);
  for (auto _ : state) {
    for (int c = 0; c < channels; ++c) {
      const int64_t *xc = x.data() + static_cast<size_t>(c) * (kFrame + taps) + taps;
      for (int j = 0; j < kFrame; ++j) {
        int64_t a = 0;
        for (int k = 0; k < taps; ++k) a += h[k] * xc[j - k];
        y[static_cast<size_t>(c) * kFrame + j] = a;
      }
    }
    benchmark::DoNotOptimize(y.data());
  }
  perItem(state, "ns/sample/tap", static_cast<double>(kFrame) * taps * channels);
}
BENCHMARK(BM_PlainInt64Fir)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_FixptFirDirectForm(benchmark::State &state) {
  const Path path(state);
  const int taps = 64, channels = static_cast<int>(state.range(1));
  Buffer in = filled(kIn, kFrame * channels, 1), out(kOut, kFrame * channels),
         h = filled(kCoef, taps, 2), s(kIn, taps * channels);
  int32_t position = 0;
  FilterFixptFIRDFYFcnCache cache(in.view(attrs(kIn, kProd, kAcc, "Input")),
                                  h.view(attrs(kCoef, kProd, kAcc, "Numerator coefficients")),
                                  s.view(attrs(kIn, kProd, kAcc, "State")),
                                  out.view(attrs(kOut, kProd, kAcc, "Output")), acc(), taps,
                                  {kFrame, channels, true}, &position);
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample/tap", static_cast<double>(kFrame) * taps * channels);
}
BENCHMARK(BM_FixptFirDirectForm)
    ->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})
    ->Unit(benchmark::kMicrosecond);

// Complex input, states and output with real coefficients.
void BM_FixptFirDirectFormComplex(benchmark::State &state) {
  const Path path(state);
  const int taps = 64, channels = static_cast<int>(state.range(1));
  Buffer in(kIn, kFrame * channels, true), out(kOut, kFrame * channels, true),
      h = filled(kCoef, taps, 2), s(kIn, taps * channels, true);
  for (int i = 0; i < in.slots(); ++i) in.set(i, ((i * 7919 + 104729) % 20000) - 10000);
  int32_t position = 0;
  FilterFixptFIRDFYFcnCache cache(in.view(attrs(kIn, kProd, kAcc, "Input", true)),
                                  h.view(attrs(kCoef, kProd, kAcc, "Numerator coefficients")),
                                  s.view(attrs(kIn, kProd, kAcc, "State", true)),
                                  out.view(attrs(kOut, kProd, kAcc, "Output", true)),
                                  scalar(attrs(kAcc, kProd, kAcc, "Accumulator", true)), taps,
                                  {kFrame, channels, true}, &position);
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample/tap", static_cast<double>(kFrame) * taps * channels);
}
BENCHMARK(BM_FixptFirDirectFormComplex)->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

// Symmetric FIR of 64 taps: 32 folded pairs, tap sums in 17 bits.
void BM_FixptFirSymmetric(benchmark::State &state) {
  const Path path(state);
  const int taps = 64, channels = static_cast<int>(state.range(1));
  constexpr Ty kTapSum{17, 15};
  Buffer in = filled(kIn, kFrame * channels, 1), out(kOut, kFrame * channels),
         h = filled(kCoef, taps, 2), s(kIn, (taps - 1) * channels);
  int32_t position = 0;
  FilterFixptFIRDFSymYFcnCache cache(in.view(attrs(kIn, kProd, kAcc, "Input")),
                                     h.view(attrs(kCoef, kProd, kAcc, "Numerator coefficients")),
                                     s.view(attrs(kIn, kProd, kAcc, "State")),
                                     out.view(attrs(kOut, kProd, kAcc, "Output")),
                                     scalar(attrs(kTapSum, kProd, kAcc, "Tap sum")), acc(),
                                     kFrame, channels, taps, &position, 7);
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample/tap", static_cast<double>(kFrame) * taps * channels);
}
BENCHMARK(BM_FixptFirSymmetric)
    ->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})
    ->Unit(benchmark::kMicrosecond);

// FIR lattice of 16 reflection coefficients.
void BM_FixptFirLattice(benchmark::State &state) {
  const Path path(state);
  const int K = 16, channels = static_cast<int>(state.range(1));
  Buffer in = filled(kIn, kFrame * channels, 1), out(kOut, kFrame * channels),
         k = filled(kCoef, K, 2), s(kIn, K * channels);
  FilterFixptLatticeYFcnCache cache(
      in.view(attrs(kIn, kProd, kAcc, "Input")),
      k.view(attrs(kCoef, kProd, kAcc, "Numerator coefficients")),
      s.view(attrs(kIn, kProd, kAcc, "State")), out.view(attrs(kOut, kProd, kAcc, "Output")),
      FixptPtr(DSPFixpt::FixptFactory::createFixpt(attrs(kAcc, kProd, kAcc, "Accumulator"), 2, 0)),
      kFrame, channels, K, false, true);
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample/stage", static_cast<double>(kFrame) * K * channels);
}
BENCHMARK(BM_FixptFirLattice)
    ->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})
    ->Unit(benchmark::kMicrosecond);

void BM_FixptIirDF2T(benchmark::State &state) {
  const Path path(state);
  const int channels = static_cast<int>(state.range(1));
  Buffer in = filled(kIn, kFrame * channels, 3), out(kOut, kFrame * channels),
         s(kAcc, 3 * channels);
  Buffer b(kCoef, 3), a(kCoef, 3);
  const int64_t bv[] = {4000, 8000, 4000}, av[] = {16384, -12000, 5000};
  for (int i = 0; i < 3; ++i) {
    b.set(i, bv[i]);
    a.set(i, av[i]);
  }
  FilterFixptIIRDF2TYFcnCache cache(in.view(attrs(kIn, kProd, kAcc, "Input")),
                                    b.view(attrs(kCoef, kProd, kAcc, "Numerator coefficients")),
                                    a.view(attrs(kCoef, kProd, kAcc, "Denominator coefficients")),
                                    s.view(attrs(kAcc, kProd, kAcc, "State")),
                                    out.view(attrs(kOut, kProd, kAcc, "Output")), acc(), acc(), 3,
                                    {kFrame, channels, true}, 3, 3);
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample", static_cast<double>(kFrame) * channels);
}
BENCHMARK(BM_FixptIirDF2T)
    ->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})
    ->Unit(benchmark::kMicrosecond);

// Complex input, states and output with real coefficients.
void BM_FixptIirDF2TComplex(benchmark::State &state) {
  const Path path(state);
  const int channels = static_cast<int>(state.range(1));
  Buffer in(kIn, kFrame * channels, true), out(kOut, kFrame * channels, true),
      s(kAcc, 3 * channels, true);
  for (int i = 0; i < in.slots(); ++i) in.set(i, ((i * 7919 + 3 * 104729) % 20000) - 10000);
  Buffer b(kCoef, 3), a(kCoef, 3);
  const int64_t bv[] = {4000, 8000, 4000}, av[] = {16384, -12000, 5000};
  for (int i = 0; i < 3; ++i) {
    b.set(i, bv[i]);
    a.set(i, av[i]);
  }
  FilterFixptIIRDF2TYFcnCache cache(
      in.view(attrs(kIn, kProd, kAcc, "Input", true)),
      b.view(attrs(kCoef, kProd, kAcc, "Numerator coefficients")),
      a.view(attrs(kCoef, kProd, kAcc, "Denominator coefficients")),
      s.view(attrs(kAcc, kProd, kAcc, "State", true)),
      out.view(attrs(kOut, kProd, kAcc, "Output", true)),
      scalar(attrs(kAcc, kProd, kAcc, "Accumulator", true)),
      scalar(attrs(kAcc, kProd, kAcc, "Accumulator", true)), 3, {kFrame, channels, true}, 3, 3);
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample", static_cast<double>(kFrame) * channels);
}
BENCHMARK(BM_FixptIirDF2TComplex)->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

void BM_FixptSosDF2T(benchmark::State &state) {
  const Path path(state);
  const int sections = 4, channels = static_cast<int>(state.range(1));
  Buffer in = filled(kIn, kFrame * channels, 4), out(kOut, kFrame * channels),
         s(kAcc, 2 * sections * channels);
  Buffer num(kCoef, 3 * sections), den(kCoef, 2 * sections), g(kCoef, sections + 1);
  for (int k = 0; k < sections; ++k) {
    num.set(3 * k, 4000);
    num.set(3 * k + 1, 8000);
    num.set(3 * k + 2, 4000);
    den.set(2 * k, -12000);
    den.set(2 * k + 1, 5000);
  }
  for (int k = 0; k <= sections; ++k) g.set(k, 30000);
  FilterFixptSOSDF2TYFcnCache cache(
      in.view(attrs(kIn, kProd, kAcc, "Input")),
      num.view(attrs(kCoef, kProd, kAcc, "Numerator coefficients")),
      den.view(attrs(kCoef, kProd, kAcc, "Denominator coefficients")),
      g.view(attrs(kCoef, kProd, kAcc, "Scale values")), s.view(attrs(kAcc, kProd, kAcc, "State")),
      out.view(attrs(kOut, kProd, kAcc, "Output")), scalar(attrs(kIn, kProd, kAcc, "Section input")),
      scalar(attrs(kIn, kProd, kAcc, "Section output")), acc(), acc(),
      {sections, kFrame, channels});
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample/section", static_cast<double>(kFrame) * sections * channels);
}
BENCHMARK(BM_FixptSosDF2T)
    ->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})
    ->Unit(benchmark::kMicrosecond);

// ---- 32-bit designs: data and coefficients s32, products s64, accumulators s72.

struct Design32 {
  static constexpr Ty in{32, 31}, coef{32, 30}, prod{64, 61}, acc{72, 61}, out{32, 31};
};

Buffer filled32(Ty t, int count, int seed) {
  Buffer b(t, count);
  for (int i = 0; i < count; ++i)
    b.set(i, (((i * 7919 + seed * 104729) % 20000) - 10000) * int64_t{65536});
  return b;
}

FixptPtr acc32() {
  using D = Design32;
  return scalar(attrs(D::acc, D::prod, D::acc, "Accumulator"));
}

void BM_FixptFirDirectForm32(benchmark::State &state) {
  using D = Design32;
  const Path path(state);
  const int taps = 64, channels = static_cast<int>(state.range(1));
  Buffer in = filled32(D::in, kFrame * channels, 1), out(D::out, kFrame * channels),
         h = filled32(D::coef, taps, 2), s(D::in, taps * channels);
  int32_t position = 0;
  FilterFixptFIRDFYFcnCache cache(in.view(attrs(D::in, D::prod, D::acc, "Input")),
                                  h.view(attrs(D::coef, D::prod, D::acc, "Numerator coefficients")),
                                  s.view(attrs(D::in, D::prod, D::acc, "State")),
                                  out.view(attrs(D::out, D::prod, D::acc, "Output")), acc32(), taps,
                                  {kFrame, channels, true}, &position);
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample/tap", static_cast<double>(kFrame) * taps * channels);
}
BENCHMARK(BM_FixptFirDirectForm32)
    ->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})
    ->Unit(benchmark::kMicrosecond);

void BM_FixptFirTransposed32(benchmark::State &state) {
  using D = Design32;
  const Path path(state);
  const int taps = 64, channels = static_cast<int>(state.range(1));
  Buffer in = filled32(D::in, kFrame * channels, 1), out(D::out, kFrame * channels),
         h = filled32(D::coef, taps, 2), s(D::acc, taps * channels);
  FilterFixptFIRTDFYFcnCache cache(in.view(attrs(D::in, D::prod, D::acc, "Input")),
                                   h.view(attrs(D::coef, D::prod, D::acc, "Numerator coefficients")),
                                   s.view(attrs(D::acc, D::prod, D::acc, "State")),
                                   out.view(attrs(D::out, D::prod, D::acc, "Output")), acc32(),
                                   taps, {kFrame, channels, true});
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample/tap", static_cast<double>(kFrame) * taps * channels);
}
BENCHMARK(BM_FixptFirTransposed32)
    ->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})
    ->Unit(benchmark::kMicrosecond);

void BM_FixptIirDF2T32(benchmark::State &state) {
  using D = Design32;
  const Path path(state);
  const int channels = static_cast<int>(state.range(1));
  Buffer in = filled32(D::in, kFrame * channels, 3), out(D::out, kFrame * channels),
         s(D::acc, 3 * channels);
  Buffer b(D::coef, 3), a(D::coef, 3);
  const int64_t bv[] = {4000, 8000, 4000}, av[] = {16384, -12000, 5000};
  for (int i = 0; i < 3; ++i) {
    b.set(i, bv[i] * 65536);
    a.set(i, av[i] * 65536);
  }
  FilterFixptIIRDF2TYFcnCache cache(
      in.view(attrs(D::in, D::prod, D::acc, "Input")),
      b.view(attrs(D::coef, D::prod, D::acc, "Numerator coefficients")),
      a.view(attrs(D::coef, D::prod, D::acc, "Denominator coefficients")),
      s.view(attrs(D::acc, D::prod, D::acc, "State")),
      out.view(attrs(D::out, D::prod, D::acc, "Output")), acc32(), acc32(), 3,
      {kFrame, channels, true}, 3, 3);
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample", static_cast<double>(kFrame) * channels);
}
BENCHMARK(BM_FixptIirDF2T32)
    ->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})
    ->Unit(benchmark::kMicrosecond);

void BM_FixptSosDF2T32(benchmark::State &state) {
  using D = Design32;
  const Path path(state);
  const int sections = 4, channels = static_cast<int>(state.range(1));
  Buffer in = filled32(D::in, kFrame * channels, 4), out(D::out, kFrame * channels),
         s(D::acc, 2 * sections * channels);
  Buffer num(D::coef, 3 * sections), den(D::coef, 2 * sections), g(D::coef, sections + 1);
  for (int k = 0; k < sections; ++k) {
    num.set(3 * k, 4000 * 65536);
    num.set(3 * k + 1, 8000 * 65536);
    num.set(3 * k + 2, 4000 * 65536);
    den.set(2 * k, -12000 * int64_t{65536});
    den.set(2 * k + 1, 5000 * 65536);
  }
  for (int k = 0; k <= sections; ++k) g.set(k, 30000 * 65536);
  FilterFixptSOSDF2TYFcnCache cache(
      in.view(attrs(D::in, D::prod, D::acc, "Input")),
      num.view(attrs(D::coef, D::prod, D::acc, "Numerator coefficients")),
      den.view(attrs(D::coef, D::prod, D::acc, "Denominator coefficients")),
      g.view(attrs(D::coef, D::prod, D::acc, "Scale values")),
      s.view(attrs(D::acc, D::prod, D::acc, "State")),
      out.view(attrs(D::out, D::prod, D::acc, "Output")),
      scalar(attrs(D::in, D::prod, D::acc, "Section input")),
      scalar(attrs(D::in, D::prod, D::acc, "Section output")), acc32(), acc32(),
      {sections, kFrame, channels});
  for (auto _ : state) cache.run();
  perItem(state, "ns/sample/section", static_cast<double>(kFrame) * sections * channels);
}
BENCHMARK(BM_FixptSosDF2T32)
    ->Args({0, 1})->Args({1, 1})->Args({0, 8})->Args({1, 8})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
