// Levinson-Durbin of order 32 on 64 channels: the kernel against scipy.linalg.solve_toeplitz
// (called from an embedded interpreter on the same autocorrelations), in the same run. The
// counter "ns_per_channel" is the time of one channel's recursion.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>

#include <random>
#include <vector>

#include "kernels/levinson_kernels.h"

namespace {

namespace py = pybind11;

constexpr int kOrder = 32, kN = kOrder + 1, kChannels = 64;

// Biased autocorrelations of random signals, one column per channel.
std::vector<double> autocorrelations() {
  std::mt19937 gen(42);
  std::normal_distribution<double> d;
  std::vector<double> r(kN * kChannels);
  for (int c = 0; c < kChannels; ++c) {
    std::vector<double> x(256);
    for (double &v : x) v = d(gen);
    for (int k = 0; k < kN; ++k) {
      double s = 0;
      for (int i = k; i < 256; ++i) s += x[i] * x[i - k];
      r[c * kN + k] = s / 256;
    }
  }
  return r;
}

void setCounters(benchmark::State &state) {
  state.counters["ns_per_channel"] = benchmark::Counter(static_cast<double>(state.iterations()) * kChannels,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class T>
void BM_LevinsonKernel(benchmark::State &state) {
  const std::vector<double> rd = autocorrelations();
  std::vector<T> r(rd.begin(), rd.end()), a(kN * kChannels), k(kOrder * kChannels);
  std::vector<T> p(kChannels);
  for (auto _ : state) {
    lpc::kernels::levinsonChannels(r.data(), a.data(), k.data(), p.data(), kN, kChannels, true, true);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_LevinsonKernel<double>);
BENCHMARK(BM_LevinsonKernel<float>);

// The block's path for real data: eight channels in lockstep.
template <class T>
void BM_LevinsonInterleaved(benchmark::State &state) {
  const std::vector<double> rd = autocorrelations();
  std::vector<T> r(rd.begin(), rd.end()), a(kN * kChannels), k(kOrder * kChannels);
  std::vector<T> p(kChannels), scratch(lpc::kernels::interleavedScratchSize(kN));
  for (auto _ : state) {
    lpc::kernels::levinsonChannelsInterleaved(r.data(), a.data(), k.data(), p.data(), kN, kChannels, true, true,
                                              scratch.data());
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_LevinsonInterleaved<double>);
BENCHMARK(BM_LevinsonInterleaved<float>);

void BM_SolveToeplitz(benchmark::State &state) {
  static py::scoped_interpreter interpreter;
  py::object solve = py::module_::import("scipy.linalg").attr("solve_toeplitz");
  const std::vector<double> rd = autocorrelations();
  std::vector<py::array_t<double>> col, rhs;
  for (int c = 0; c < kChannels; ++c) {
    py::array_t<double> cc(kOrder), bb(kOrder);
    for (int i = 0; i < kOrder; ++i) {
      cc.mutable_at(i) = rd[c * kN + i];
      bb.mutable_at(i) = -rd[c * kN + i + 1];
    }
    col.push_back(cc);
    rhs.push_back(bb);
  }
  for (auto _ : state)
    for (int c = 0; c < kChannels; ++c) benchmark::DoNotOptimize(solve(col[c], rhs[c]).ptr());
  setCounters(state);
}
BENCHMARK(BM_SolveToeplitz);

}  // namespace
