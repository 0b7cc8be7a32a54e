// Fixed-point run operations through DSPFixpt::Fixpt: FIR direct form (64 taps), IIR direct form
// II transposed (order 2) and sections in direct form II transposed (4), 16-bit data, one
// channel, frames of 256 samples. Reported per sample and tap (or section).
#include <benchmark/benchmark.h>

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

void BM_FixptFirDirectForm(benchmark::State &state) {
  const int taps = 64;
  Buffer in = filled(kIn, kFrame, 1), out(kOut, kFrame), h = filled(kCoef, taps, 2),
         s(kIn, taps);
  int32_t position = 0;
  FilterFixptFIRDFYFcnCache cache(in.view(attrs(kIn, kProd, kAcc, "Input")),
                                  h.view(attrs(kCoef, kProd, kAcc, "Numerator coefficients")),
                                  s.view(attrs(kIn, kProd, kAcc, "State")),
                                  out.view(attrs(kOut, kProd, kAcc, "Output")), acc(), taps,
                                  {kFrame, 1, true}, &position);
  for (auto _ : state) cache.run();
  state.counters["ns/sample/tap"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrame * taps,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FixptFirDirectForm)->Unit(benchmark::kMicrosecond);

void BM_FixptIirDF2T(benchmark::State &state) {
  Buffer in = filled(kIn, kFrame, 3), out(kOut, kFrame), s(kAcc, 3);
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
                                    {kFrame, 1, true}, 3, 3);
  for (auto _ : state) cache.run();
  state.counters["ns/sample"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrame,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FixptIirDF2T)->Unit(benchmark::kMicrosecond);

void BM_FixptSosDF2T(benchmark::State &state) {
  const int sections = 4;
  Buffer in = filled(kIn, kFrame, 4), out(kOut, kFrame), s(kAcc, 2 * sections);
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
      scalar(attrs(kIn, kProd, kAcc, "Section output")), acc(), acc(), {sections, kFrame, 1});
  for (auto _ : state) cache.run();
  state.counters["ns/sample/section"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kFrame * sections,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FixptSosDF2T)->Unit(benchmark::kMicrosecond);

}  // namespace
