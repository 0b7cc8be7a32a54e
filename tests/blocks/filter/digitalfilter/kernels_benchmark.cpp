// Speed of the digital filter kernels as the tables pick them, beside the plain written-order loop
// (one output at a time) in the same run. Argument "path": 0 the plain loop, 1 the table entry held
// to 256-bit vectors, 2 the table entry on the widest vector unit of the processor. The counter "per_sample_tap" is the time per input sample
// (all channels counted) per tap, per section or per coefficient.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "kernels/kernel_tables.h"

namespace digitalfilter::kernels {
namespace {

constexpr int frameLength = 1024;

// Sets the vector unit for the path argument and puts the widest back when the benchmark ends.
class VectorUnitForPath {
 public:
  explicit VectorUnitForPath(std::int64_t path) {
    vectorUnitLimit().store(path == 1 ? VectorUnit::Bits256 : VectorUnit::Bits512);
  }
  ~VectorUnitForPath() { vectorUnitLimit().store(VectorUnit::Bits512); }
  VectorUnitForPath(const VectorUnitForPath&) = delete;
  VectorUnitForPath& operator=(const VectorUnitForPath&) = delete;
};

template <class T>
std::vector<T> randomBuffer(std::size_t n, unsigned seed, double scale = 1.0) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-scale, scale);
  std::vector<T> v(n);
  for (auto& x : v) x = static_cast<T>(dist(gen));
  return v;
}

void setRate(benchmark::State& state, double samples, double work) {
  state.counters["per_sample_tap"] = benchmark::Counter(
      samples * work, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// FIR direct form, 64 taps. Args: channels, 1 = kernel table entry, 0 = plain loop.
template <class T>
void firDirectForm(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const bool table = state.range(1) != 0;
  const VectorUnitForPath unit(state.range(1));
  const int taps = 64;
  auto x = randomBuffer<T>(static_cast<std::size_t>(channels) * frameLength, 1);
  auto h = randomBuffer<T>(taps, 2, 1.0 / taps);
  std::vector<T> s(static_cast<std::size_t>(channels) * taps, T(0)), y(x.size());
  std::int32_t idx = 0;
  FirKernelArgs a{x.data(), h.data(), s.data(), y.data(), taps, frameLength, channels, taps - 1, true, &idx};
  const FirKernel kernel = table ? firKernelTable[std::is_same_v<T, float> ? 4 : 0]
                                 : &FirDFKernel<T, false, false>::run;
  for (auto _ : state) {
    kernel(a);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  setRate(state, double(channels) * frameLength, taps);
}

// IIR direct form II transposed, 8 numerator and 8 denominator coefficients, a0 one.
template <class T>
void iirDF2T(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const bool table = state.range(1) != 0;
  const VectorUnitForPath unit(state.range(1));
  const int order = 7;
  auto x = randomBuffer<T>(static_cast<std::size_t>(channels) * frameLength, 1);
  auto b = randomBuffer<T>(order + 1, 2, 0.1);
  auto den = randomBuffer<T>(order + 1, 3, 0.05);
  den[0] = 1;
  std::vector<T> s(static_cast<std::size_t>(channels) * (order + 1), T(0)), y(x.size());
  std::int32_t idx[2] = {0, 0};
  IirKernelArgs a{x.data(), b.data(), den.data(), s.data(), y.data(), order + 1, frameLength,
                  channels, order, order, true, idx};
  const int offset = std::is_same_v<T, float> ? 4 : 0;
  const IirKernel kernel = table ? iirKernelTable[16 * 3 + 8 + offset]
                                 : &IirDF2TKernel<T, false, false, false>::run;
  for (auto _ : state) {
    kernel(a);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  setRate(state, double(channels) * frameLength, order + 1);
}

// Second-order sections, 4 sections. Args: channels, kernel table entry or plain loop, structure.
template <class T>
void sos(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const bool table = state.range(1) != 0;
  const VectorUnitForPath unit(state.range(1));
  const int structure = static_cast<int>(state.range(2));
  const int sections = 4;
  auto x = randomBuffer<T>(static_cast<std::size_t>(channels) * frameLength, 1);
  std::vector<T> coeffs;
  for (int s = 0; s < sections; ++s) coeffs.insert(coeffs.end(), {T(0.2), T(0.4), T(0.2), T(-0.5), T(0.25)});
  auto gains = randomBuffer<T>(sections + 1, 4, 1.0);
  std::vector<T> s0(static_cast<std::size_t>(channels) * 2 * sections, T(0)), s1 = s0, y(x.size());
  SosKernelArgs a{x.data(), coeffs.data(), gains.data(), s0.data(), s1.data(), y.data(), sections,
                  frameLength, channels};
  const int position = std::is_same_v<T, double> ? 4 : 0;
  SosKernel plain[4] = {&SosDF1Kernel<T, false, false>::run, &SosDF1TKernel<T, false, false>::run,
                        &SosDF2Kernel<T, false, false>::run, &SosDF2TKernel<T, false, false>::run};
  const SosKernel kernel = table ? sosKernelTables[structure][position] : plain[structure];
  for (auto _ : state) {
    kernel(a);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  setRate(state, double(channels) * frameLength, sections);
}

void channelsAndPath(benchmark::internal::Benchmark* b) {
  b->ArgNames({"channels", "path"});
  for (int channels : {1, 8})
    for (int path : {0, 1, 2}) b->Args({channels, path});
}

void sosArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"channels", "path", "form"});
  for (int form = 0; form < 4; ++form)
    for (int channels : {1, 8})
      for (int path : {0, 1, 2}) b->Args({channels, path, form});
}

BENCHMARK(firDirectForm<double>)->Apply(channelsAndPath);
BENCHMARK(firDirectForm<float>)->Apply(channelsAndPath);
BENCHMARK(iirDF2T<double>)->Apply(channelsAndPath);
BENCHMARK(iirDF2T<float>)->Apply(channelsAndPath);
BENCHMARK(sos<double>)->Apply(sosArgs);
BENCHMARK(sos<float>)->Apply(sosArgs);

}  // namespace
}  // namespace digitalfilter::kernels
