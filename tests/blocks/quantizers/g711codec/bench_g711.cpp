// G.711 encoding of 2^16 linear samples (every 13- or 14-bit value, cycled) per sample: the
// kernels against audioop.lin2alaw / lin2ulaw (16-bit words, from an embedded interpreter) in the
// same run. The counter "ns_per_sample" is the time of one sample.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <cstdint>
#include <string>
#include <vector>

#include "g711_kernels.h"

namespace {

namespace py = pybind11;

constexpr int kSamples = 1 << 16;

std::vector<int16_t> samples(int lo, int hi) {
  std::vector<int16_t> x(kSamples);
  for (int i = 0; i < kSamples; ++i) x[i] = static_cast<int16_t>(lo + (i * 7919) % (hi - lo + 1));
  return x;
}

void setCounters(benchmark::State &state) {
  state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSamples,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EncodeALaw(benchmark::State &state) {
  const std::vector<int16_t> x = samples(-4096, 4095);
  std::vector<uint8_t> y(kSamples);
  for (auto _ : state) {
    benchmark::DoNotOptimize(codec::g711::encodeALaw(x.data(), y.data(), kSamples));
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_EncodeALaw);

void BM_EncodeMuLaw(benchmark::State &state) {
  const std::vector<int16_t> x = samples(-8192, 8191);
  std::vector<uint8_t> y(kSamples);
  for (auto _ : state) {
    benchmark::DoNotOptimize(codec::g711::encodeMuLaw(x.data(), y.data(), kSamples));
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_EncodeMuLaw);

// audioop takes 16-bit words: the same samples shifted up by 3 (A-law) or 2 (mu-law) bits.
void audioopEncode(benchmark::State &state, const char *function, int lo, int hi, int shift) {
  static py::scoped_interpreter interpreter;
  py::module_ warnings = py::module_::import("warnings");
  warnings.attr("simplefilter")("ignore");
  py::object encode = py::module_::import("audioop").attr(function);
  std::vector<int16_t> x = samples(lo, hi);
  for (int16_t &v : x) v = static_cast<int16_t>(v * (1 << shift));
  const py::bytes words(reinterpret_cast<const char *>(x.data()), x.size() * sizeof(int16_t));
  for (auto _ : state) benchmark::DoNotOptimize(encode(words, 2).ptr());
  setCounters(state);
}
void BM_AudioopLin2ALaw(benchmark::State &state) { audioopEncode(state, "lin2alaw", -4096, 4095, 3); }
void BM_AudioopLin2MuLaw(benchmark::State &state) { audioopEncode(state, "lin2ulaw", -8192, 8191, 2); }
BENCHMARK(BM_AudioopLin2ALaw);
BENCHMARK(BM_AudioopLin2MuLaw);

}  // namespace
