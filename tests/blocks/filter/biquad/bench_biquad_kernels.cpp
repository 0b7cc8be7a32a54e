// Frame kernels of the biquad block on 4 sections, 64 channels of 4096 samples: serial against
// the parallel channel path, per structure and type set (direct form II transposed in double
// also on 256 channels, the 64 repeated). The counter sec_per_sample_section is
// the wall time per sample per section. bench_biquad_vs_scipy.py runs this program and times
// scipy's sosfilt on the same data; it passes the data in BIQUAD_BENCH_DATA (a folder holding
// x.bin, xi.bin, sos.bin, scale.bin as doubles); without it the data are generated here.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "biquad_harness.h"
#include "kernels/parallel_channels.h"

namespace biquad::test {
namespace {

constexpr int kSections = 4;
constexpr int kChannels = 64;
constexpr int kLength = 4096;

struct BenchData {
  std::vector<double> x, xi;  // channel c, sample n at c*L + n
  std::vector<double> sos;    // per section b0 b1 b2 a0 a1 a2
  std::vector<double> scale;  // M + 1
};

std::vector<double> readDoubles(const std::string& path, std::size_t n) {
  std::ifstream in(path, std::ios::binary);
  std::vector<double> v(n);
  if (!in.read(reinterpret_cast<char*>(v.data()), std::streamsize(n * sizeof(double))))
    throw std::runtime_error("cannot read " + std::to_string(n) + " doubles from " + path);
  return v;
}

const BenchData& benchData() {
  static const BenchData data = [] {
    BenchData d;
    const std::size_t n = std::size_t(kChannels) * kLength;
    if (const char* dir = std::getenv("BIQUAD_BENCH_DATA")) {
      const std::string base(dir);
      d.x = readDoubles(base + "/x.bin", n);
      d.xi = readDoubles(base + "/xi.bin", n);
      d.sos = readDoubles(base + "/sos.bin", 6 * kSections);
      d.scale = readDoubles(base + "/scale.bin", kSections + 1);
      return d;
    }
    std::mt19937_64 rng(2024);
    std::uniform_real_distribution<double> u(-1, 1);
    for (std::size_t i = 0; i < n; ++i) d.x.push_back(u(rng)), d.xi.push_back(u(rng));
    for (int k = 0; k < kSections; ++k) {
      const double r = 0.5 + 0.1 * k, b[] = {0.2, 0.3, 0.2};
      d.sos.insert(d.sos.end(), {b[0], b[1], b[2], 1.0, -2 * r * 0.6, r * r});
    }
    d.scale.assign(kSections + 1, 0.9);
    return d;
  }();
  return data;
}

template <int TS>
struct BenchCascade {
  using S = CascadeSetup<TS>;
  using In = typename S::In;
  using Out = typename S::Out;
  using R = typename S::Scale;
  S setup;
  std::vector<In> x;
  std::vector<Out> y;

  explicit BenchCascade(Form form, int channels = kChannels) {
    const BenchData& d = benchData();
    setup.form = form;
    setup.numSections = kSections;
    setup.numChannels = channels;
    for (int k = 0; k < kSections; ++k) {
      for (int i = 0; i < 3; ++i) setup.num.push_back(coef(d.sos[6 * k + i], 0.0));
      for (int i = 4; i < 6; ++i) setup.den.push_back(coef(d.sos[6 * k + i], 0.0));
    }
    for (double s : d.scale) setup.scaleValues.push_back(R(s));
    setup.sizeBuffers();
    for (std::size_t j = 0; j < std::size_t(channels) * kLength; ++j) {
      const std::size_t i = j % d.x.size();
      if constexpr (isComplex<In>) {
        x.push_back(In{R(d.x[i]), R(d.xi[i])});
      } else {
        x.push_back(In(d.x[i]));
      }
    }
    y.resize(x.size());
  }
  static typename S::Coef coef(double re, double im) {
    if constexpr (isComplex<typename S::Coef>) {
      return {R(re), R(im)};
    } else {
      (void)im;
      return R(re);
    }
  }
};

void setCounters(benchmark::State& state, int channels = kChannels) {
  state.counters["sec_per_sample_section"] =
      benchmark::Counter(double(kSections) * channels * kLength,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <int TS, Form F, bool Parallel, int Channels = kChannels>
void BM_FrameOutputs(benchmark::State& state) {
  BenchCascade<TS> b(F, Channels);
  const int grain = Parallel ? channelsPerTask(Channels, true) : 0;
  if (Parallel && grain == 0) {
    state.SkipWithError("fewer than two processors: no parallel path");
    return;
  }
  KernelRunner<TS> run(b.setup, grain);
  for (auto _ : state) {
    run.outputs(b.x.data(), b.y.data(), kLength);
    benchmark::DoNotOptimize(b.y.data());
    benchmark::ClobberMemory();
  }
  setCounters(state, Channels);
}

// For comparison: the same arithmetic walked channel by channel, sample by sample, without the
// channel tiles.
void BM_DF2TPlainLoop(benchmark::State& state) {
  BenchCascade<0> b(Form::DF2T);
  const auto& s = b.setup;
  for (auto _ : state) {
    for (int c = 0; c < kChannels; ++c) {
      for (int n = 0; n < kLength; ++n) {
        double u = b.x[std::size_t(c) * kLength + n] * s.scaleValues[0];
        for (int k = 0; k < kSections; ++k) {
          const DF2TSection<double, double> sec(s.num.data(), s.den.data(), k);
          double* st = b.setup.firstStates.data() + 2 * (std::size_t(c) * kSections + k);
          u = stepSection(sec, PairStates<double>{st, nullptr}, u) * s.scaleValues[k + 1];
        }
        b.y[std::size_t(c) * kLength + n] = u;
      }
    }
    benchmark::DoNotOptimize(b.y.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}

#define BIQUAD_BENCH(TS, FORM, PAR, NAME) \
  BENCHMARK_TEMPLATE(BM_FrameOutputs, TS, FORM, PAR)->Name(NAME)->UseRealTime()->Unit(benchmark::kMillisecond)

BIQUAD_BENCH(0, Form::DF2T, false, "DF2T/double/serial");
BIQUAD_BENCH(0, Form::DF2T, true, "DF2T/double/parallel");
BENCHMARK_TEMPLATE(BM_FrameOutputs, 0, Form::DF2T, false, 256)->Name("DF2T/double/serial/256ch")->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_FrameOutputs, 0, Form::DF2T, true, 256)->Name("DF2T/double/parallel/256ch")->UseRealTime()->Unit(benchmark::kMillisecond);
BIQUAD_BENCH(4, Form::DF2T, false, "DF2T/single/serial");
BIQUAD_BENCH(4, Form::DF2T, true, "DF2T/single/parallel");
BIQUAD_BENCH(2, Form::DF2T, false, "DF2T/complex-double/serial");
BIQUAD_BENCH(2, Form::DF2T, true, "DF2T/complex-double/parallel");
BIQUAD_BENCH(6, Form::DF2T, false, "DF2T/complex-single/serial");
BIQUAD_BENCH(6, Form::DF2T, true, "DF2T/complex-single/parallel");
BIQUAD_BENCH(0, Form::DF1, false, "DF1/double/serial");
BIQUAD_BENCH(0, Form::DF1T, false, "DF1T/double/serial");
BIQUAD_BENCH(0, Form::DF2, false, "DF2/double/serial");
BENCHMARK(BM_DF2TPlainLoop)->Name("DF2T/double/plain-loop")->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace biquad::test
