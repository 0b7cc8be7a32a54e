// Speed of the digital filter kernels as the tables pick them, beside the plain written-order loop
// (one output at a time) and 512-bit lane references in the same run; bench_vs_scipy.py adds
// scipy's lfilter and sosfilt on the same sizes. Argument "path": 0 the plain loop, 1 the table entry held
// to 256-bit vectors, 2 the table entry on the widest vector unit of the processor. The counter "per_sample_tap" is the time per input sample
// (all channels counted) per tap, per section or per coefficient.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "kernels/kernel_tables.h"
#include "simd/vector_unit.h"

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

// Second-order sections, 4 sections, frames of the given length. Args: channels, kernel table entry
// or plain loop, structure.
template <class T>
void sosFrames(benchmark::State& state, int frameLength) {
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

template <class T>
void sos(benchmark::State& state) {
  sosFrames<T>(state, frameLength);
}

// The section walk of 8 double channels with the frame length as a fourth argument: in frames of a
// multiple of 512 samples every channel row falls in the same cache sets (1024 against 1000), and
// in frames of an odd length the rows start at different offsets in a cache line (1031).
void sosFrameLength(benchmark::State& state) {
  sosFrames<double>(state, static_cast<int>(state.range(3)));
}

// References for comparison: 8 double channels in the lanes of one 512-bit register, every output
// formed in the written order with no fused multiply-add, so the bits are the kernels'. Input and
// output are channel-major frames as the blocks receive them (copied into and out of lanes in the
// timed loop), or already interleaved (sample n of channel c at 8n + c).
namespace reference {

constexpr int lanes = 8;
typedef double Lanes __attribute__((vector_size(64)));

__attribute__((target("avx512f"))) inline Lanes loadLanes(const double* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// FIR of `taps` coefficients over a line of interleaved samples whose first taps - 1 rows are the
// previous frame's last inputs; eight outputs at once keep the adders busy (frame a multiple of 8).
__attribute__((target("avx512f"))) void firInterleaved(const double* line, const double* h, int taps, double* y,
                                                       int frame) {
  const Lanes zero{};
  for (int n = 0; n + 8 <= frame; n += 8) {
    Lanes acc[8];
    for (int v = 0; v < 8; ++v) acc[v] = zero + loadLanes(line + (n + v + taps - 1) * std::ptrdiff_t(lanes)) * h[0];
    for (int m = 1; m < taps; ++m)
      for (int v = 0; v < 8; ++v) acc[v] = acc[v] + loadLanes(line + (n + v + taps - 1 - m) * std::ptrdiff_t(lanes)) * h[m];
    std::memcpy(y + n * std::ptrdiff_t(lanes), acc, sizeof acc);
  }
}

// Four direct form II transposed sections, gains before and after each, states in registers.
__attribute__((target("avx512f"))) void sosInterleaved(const double* x, const double* c, const double* g,
                                                       double* states, double* y, int frame) {
  Lanes s[4][2];
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 2; ++i) s[k][i] = loadLanes(states + (2 * k + i) * lanes);
  for (int n = 0; n < frame; ++n) {
    Lanes u = loadLanes(x + n * std::ptrdiff_t(lanes)) * g[0];
    for (int k = 0; k < 4; ++k) {
      const double* b = c + 5 * k;
      const Lanes out = u * b[0] + s[k][0];
      s[k][0] = (u * b[1] + s[k][1]) - out * b[3];
      s[k][1] = u * b[2] - out * b[4];
      u = out * g[k + 1];
    }
    std::memcpy(y + n * std::ptrdiff_t(lanes), &u, sizeof u);
  }
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 2; ++i) std::memcpy(states + (2 * k + i) * lanes, &s[k][i], sizeof(Lanes));
}

void toLanes(const double* x, double* line, int frame) {
  for (int c = 0; c < lanes; ++c)
    for (int n = 0; n < frame; ++n) line[std::ptrdiff_t(n) * lanes + c] = x[c * frame + n];
}
void fromLanes(const double* line, double* y, int frame) {
  for (int c = 0; c < lanes; ++c)
    for (int n = 0; n < frame; ++n) y[c * frame + n] = line[std::ptrdiff_t(n) * lanes + c];
}

}  // namespace reference

// FIR, 64 taps, 8 double channels. Arg: 1 = input already interleaved.
void firReference(benchmark::State& state) {
  if (!simd::hasVectorUnit(simd::VectorUnit::Bits512)) return state.SkipWithError("no 512-bit unit");
  const bool interleaved = state.range(0) != 0;
  const int taps = 64, C = reference::lanes;
  auto x = randomBuffer<double>(static_cast<std::size_t>(C) * frameLength, 1);
  auto h = randomBuffer<double>(taps, 2, 1.0 / taps);
  std::vector<double> line(static_cast<std::size_t>(frameLength + taps - 1) * C, 0.0), yl(x.size()), y(x.size());
  for (auto _ : state) {
    // The last taps - 1 inputs of the previous frame stay at the head of the line.
    std::copy(line.end() - (taps - 1) * C, line.end(), line.begin());
    if (!interleaved) reference::toLanes(x.data(), line.data() + (taps - 1) * C, frameLength);
    reference::firInterleaved(line.data(), h.data(), taps, interleaved ? y.data() : yl.data(), frameLength);
    if (!interleaved) reference::fromLanes(yl.data(), y.data(), frameLength);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  setRate(state, double(C) * frameLength, taps);
}

// Four sections in direct form II transposed, 8 double channels. Arg: 1 = already interleaved.
void sosReference(benchmark::State& state) {
  if (!simd::hasVectorUnit(simd::VectorUnit::Bits512)) return state.SkipWithError("no 512-bit unit");
  const bool interleaved = state.range(0) != 0;
  const int C = reference::lanes, sections = 4;
  auto x = randomBuffer<double>(static_cast<std::size_t>(C) * frameLength, 1);
  std::vector<double> coeffs;
  for (int s = 0; s < sections; ++s) coeffs.insert(coeffs.end(), {0.2, 0.4, 0.2, -0.5, 0.25});
  auto gains = randomBuffer<double>(sections + 1, 4, 1.0);
  std::vector<double> xl(x.size()), yl(x.size()), y(x.size());
  std::vector<double> states(2 * sections * C, 0.0);
  for (auto _ : state) {
    if (!interleaved) reference::toLanes(x.data(), xl.data(), frameLength);
    reference::sosInterleaved(interleaved ? x.data() : xl.data(), coeffs.data(), gains.data(), states.data(),
                              interleaved ? y.data() : yl.data(), frameLength);
    if (!interleaved) reference::fromLanes(yl.data(), y.data(), frameLength);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  setRate(state, double(C) * frameLength, sections);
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
BENCHMARK(sosFrameLength)
    ->ArgNames({"channels", "path", "form", "frame"})
    ->Args({8, 2, 3, 1000})
    ->Args({8, 2, 3, 1024})
    ->Args({8, 2, 3, 1031});
BENCHMARK(sos<float>)->Apply(sosArgs);
BENCHMARK(firReference)->ArgName("interleaved")->Arg(0)->Arg(1);
BENCHMARK(sosReference)->ArgName("interleaved")->Arg(0)->Arg(1);

}  // namespace
}  // namespace digitalfilter::kernels
