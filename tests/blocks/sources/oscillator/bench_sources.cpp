// Table-lookup sine and the oscillator, 8 channels of 1024 samples per frame, against numpy.sin
// of a precomputed phase (an embedded interpreter, in the same run). The counter "ns_per_sample"
// is the time of one output sample.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "kernels/nco_kernels.h"
#include "kernels/nco_vector.h"
#include "kernels/quarter_walk_vector.h"
#include "sine_kernels.h"
#include "simd/vector_unit.h"

namespace {

namespace py = pybind11;

constexpr int kChannels = 8, kFrame = 1024;

void setCounters(benchmark::State &state) {
  state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChannels * kFrame,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Floors for the same output: a plain vector store of the 8 x 1024 doubles (64 KB, more than the
// core's L1 data cache, so the stores drain to L2), and a plain copy from an L1-resident table
// of 1024 doubles (8 KB) into that output.
__attribute__((target("avx512f"))) void storeFrame(double *out, double v) {
  const __m512d x = _mm512_set1_pd(v);
  for (int k = 0; k < kChannels * kFrame; k += 8) _mm512_store_pd(out + k, x);
}
__attribute__((target("avx512f"))) void copyFrame(double *out, const double *table) {
  for (int c = 0; c < kChannels; ++c)
    for (int k = 0; k < kFrame; k += 8) _mm512_store_pd(out + c * kFrame + k, _mm512_load_pd(table + k));
}

// The reads of the oscillator's windows alone: per eight outputs two windows of 16 entries (two
// unaligned loads each) from a 16 KB table, at the address steps of the oscillator benchmark
// (3.0 to 4.7 entries a sample), combined without permutes and stored.
__attribute__((target("avx512f"))) void windowReadsFrame(double *out, const double *table) {
  for (int c = 0; c < kChannels; ++c) {
    const uint64_t step = uint64_t{12345 + 1000 * static_cast<uint64_t>(c)} << 40;  // 2^52 a table entry
    uint64_t acc = 0;
    for (int k = 0; k < kFrame; k += 8, acc += 8 * step) {
      const double *w0 = table + ((acc << 1) >> 53), *w1 = table + (((acc + 4 * step) << 1) >> 53);
      const __m512d lo = _mm512_add_pd(_mm512_loadu_pd(w0), _mm512_loadu_pd(w0 + 8));
      const __m512d hi = _mm512_add_pd(_mm512_loadu_pd(w1), _mm512_loadu_pd(w1 + 8));
      _mm512_store_pd(out + c * kFrame + k, _mm512_add_pd(lo, hi));
    }
  }
}

enum class FloorKind { Store, Copy, WindowReads };

template <FloorKind Kind>
void BM_Floor(benchmark::State &state) {
  if (!simd::hasVectorUnit(simd::VectorUnit::Bits512)) {
    state.SkipWithError("no 512-bit vector unit");
    return;
  }
  struct alignas(64) Frame {
    double v[kChannels * kFrame];
  };
  struct alignas(64) Table {
    double v[2 * kFrame + 16];
  };
  auto out = std::make_unique<Frame>();
  auto table = std::make_unique<Table>();
  for (int k = 0; k < 2 * kFrame + 16; ++k) table->v[k] = std::sin(k * 0.001);
  double v = 0.5;
  for (auto _ : state) {
    if constexpr (Kind == FloorKind::Copy)
      copyFrame(out->v, table->v);
    else if constexpr (Kind == FloorKind::WindowReads)
      windowReadsFrame(out->v, table->v);
    else
      storeFrame(out->v, v);
    benchmark::DoNotOptimize(out->v);
    benchmark::ClobberMemory();
    v += 1.0;
  }
  setCounters(state);
}
BENCHMARK(BM_Floor<FloorKind::Store>)->Name("Floor/store");
BENCHMARK(BM_Floor<FloorKind::Copy>)->Name("Floor/copy8KB");
BENCHMARK(BM_Floor<FloorKind::WindowReads>)->Name("Floor/windowReads16KB");

// Full-period tables of 100 to 800 samples per channel, double output.
void BM_SineTableLookupFull(benchmark::State &state) {
  std::vector<uint16_t> lengths, idx(kChannels, 0);
  std::vector<double> table;
  for (int c = 0; c < kChannels; ++c) {
    const int n = 100 * (c + 1);
    lengths.push_back(static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) table.push_back(std::sin(i * 6.283185307179586 / n));
  }
  std::vector<double> out(kChannels * kFrame);
  for (auto _ : state) {
    sinewave::kernels::tableFullFrame(kChannels, kFrame, lengths.data(),
                                      reinterpret_cast<const unsigned char *>(table.data()), sizeof(double), idx.data(),
                                      reinterpret_cast<unsigned char *>(out.data()));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_SineTableLookupFull);

// Quarter-period tables, double output: the walk the block runs (the vector walk where the
// processor has it) and the byte-copy walk with unary minus it replaces.
template <bool Vector>
void BM_SineTableLookupQuarter(benchmark::State &state) {
  std::vector<uint16_t> lengths, idx(kChannels, 0);
  std::vector<int8_t> st(kChannels, 0);
  std::vector<double> table;
  for (int c = 0; c < kChannels; ++c) {
    const int n = 25 * (c + 1) + 1;
    lengths.push_back(static_cast<uint16_t>(n));
    for (int i = 0; i < n; ++i) table.push_back(std::sin(i * 1.5707963267948966 / (n - 1)));
  }
  std::vector<double> out(kChannels * kFrame);
  const bool vector = Vector && sinewave::kernels::hasVectorQuarterWalk();
  for (auto _ : state) {
    if (vector)
      sinewave::kernels::tableQuarterFrameVector(kChannels, kFrame, 1, lengths.data(),
                                                 reinterpret_cast<const uint64_t *>(table.data()), idx.data(),
                                                 st.data(), reinterpret_cast<uint64_t *>(out.data()));
    else
      sinewave::kernels::tableQuarterFrame(kChannels, kFrame, 1, lengths.data(),
                                           reinterpret_cast<const unsigned char *>(table.data()), sizeof(double),
                                           idx.data(), st.data(), reinterpret_cast<unsigned char *>(out.data()),
                                           [](void *e) { *static_cast<double *>(e) = -*static_cast<double *>(e); });
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_SineTableLookupQuarter<true>)->Name("SineTableLookupQuarter/block");
BENCHMARK(BM_SineTableLookupQuarter<false>)->Name("SineTableLookupQuarter/bytecopy");

// The oscillator: a W-bit accumulator, P = 12 (or 16) quantized bits, double sine output, by three
// paths: the block's (whole-period and dither tables as the cache builds them, on the vector
// unit), the folded quarter wave on the vector unit (tables too large for the whole period), and
// the scalar frame.
enum class OscillatorPath { Block, Folded, Scalar };

template <class Acc, OscillatorPath Path>
void BM_Oscillator(benchmark::State &state) {
  nco::kernels::Layout g;
  g.channels = kChannels;
  g.samples = kFrame;
  g.mode = 1;
  g.W = static_cast<int>(state.range(0));
  g.quantize = true;
  const int P = static_cast<int>(state.range(2));
  g.L = g.W - P;
  g.N = int64_t{1} << (P - 1);
  g.Q = int64_t{1} << (P - 2);
  g.dither = state.range(1) != 0;
  g.ditherBits = 4;
  g.order = 19;
  uint32_t shiftRegister = 1;
  const uint32_t pattern = 0x40023;  // any taps: the cost does not depend on them
  std::vector<double> table(g.Q + 1);
  for (int64_t i = 0; i <= g.Q; ++i) table[i] = std::sin(((i * 6.283185307179586) * 0.25) / g.Q);
  std::vector<Acc> accum(kChannels, 0);
  // Address steps of 3.0 to 4.7 per sample: (12345 + 1000 c) / 2^12 in units of 2^(W - P).
  using Wide = typename nco::kernels::FixedAccumulator<Acc>::Wide;
  std::vector<Wide> inc;
  for (int c = 0; c < kChannels; ++c) {
    const Wide units = static_cast<Wide>(12345 + 1000 * c);
    inc.push_back(g.L >= 12 ? units << (g.L - 12) : units >> (12 - g.L));
  }
  std::vector<double> out(kChannels * kFrame);
  auto pre = std::make_unique<nco::kernels::FramePrecomputed<double>>();
  const bool precomputed = Path == OscillatorPath::Block && nco::kernels::hasVectorFrame();
  if (precomputed) nco::kernels::buildFramePrecomputed(g, table.data(), pattern, *pre);
  for (auto _ : state) {
    if (Path == OscillatorPath::Scalar ||
        !nco::kernels::runFixedVector<Acc, double>(g, accum.data(), inc.data(), nullptr, &shiftRegister, pattern,
                                                   nullptr, table.data(), precomputed ? pre.get() : nullptr, out.data(),
                                                   nullptr))
      nco::kernels::runFixed<Acc, double>(g, accum.data(), inc.data(), nullptr, &shiftRegister, pattern, nullptr,
                                          table.data(), out.data(), nullptr);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
using nco::kernels::s128;
constexpr auto kBlock = OscillatorPath::Block, kFolded = OscillatorPath::Folded, kScalar = OscillatorPath::Scalar;
BENCHMARK(BM_Oscillator<int16_t, kBlock>)->Name("Oscillator/block/W16")->Args({16, 0, 12});
BENCHMARK(BM_Oscillator<int32_t, kBlock>)->Name("Oscillator/block/W32")->Args({32, 0, 12});
BENCHMARK(BM_Oscillator<int64_t, kBlock>)->Name("Oscillator/block/W64")->Args({64, 0, 12});
BENCHMARK(BM_Oscillator<s128, kBlock>)->Name("Oscillator/block/W100")->Args({100, 0, 12});
BENCHMARK(BM_Oscillator<s128, kBlock>)->Name("Oscillator/block/W128")->Args({128, 0, 12});
BENCHMARK(BM_Oscillator<int32_t, kBlock>)->Name("Oscillator/block/W32/dither")->Args({32, 1, 12});
BENCHMARK(BM_Oscillator<int32_t, kBlock>)->Name("Oscillator/block/W32/P16")->Args({32, 0, 16});
BENCHMARK(BM_Oscillator<int32_t, kFolded>)->Name("Oscillator/folded/W32")->Args({32, 0, 12});
BENCHMARK(BM_Oscillator<int32_t, kFolded>)->Name("Oscillator/folded/W32/P16")->Args({32, 0, 16});
BENCHMARK(BM_Oscillator<s128, kFolded>)->Name("Oscillator/folded/W128")->Args({128, 0, 12});
BENCHMARK(BM_Oscillator<int32_t, kScalar>)->Name("Oscillator/scalar/W32")->Args({32, 0, 12});
BENCHMARK(BM_Oscillator<s128, kScalar>)->Name("Oscillator/scalar/W128")->Args({128, 0, 12});
BENCHMARK(BM_Oscillator<int32_t, kScalar>)->Name("Oscillator/scalar/W32/dither")->Args({32, 1, 12});

// The peer: numpy.sin of a precomputed phase, the same 8 x 1024 samples.
void BM_NumpySin(benchmark::State &state) {
  static py::scoped_interpreter interpreter;
  py::object sin = py::module_::import("numpy").attr("sin");
  py::array_t<double> phase(kChannels * kFrame);
  auto p = phase.mutable_unchecked<1>();
  for (int k = 0; k < kChannels * kFrame; ++k) p(k) = 0.001 * k;
  py::array_t<double> out(kChannels * kFrame);
  py::dict kwargs;
  kwargs["out"] = out;
  for (auto _ : state) sin(phase, **kwargs);
  setCounters(state);
}
BENCHMARK(BM_NumpySin);

}  // namespace
