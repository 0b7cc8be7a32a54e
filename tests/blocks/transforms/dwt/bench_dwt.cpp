// A 3-level asymmetric DWT of 2^16 samples with the 16-tap db8 pair (filters taken from
// PyWavelets), run on the two-channel analysis banks the forward DWT block uses, against
// PyWavelets wavedec on the same data in the same run. Counter: ns per input sample.
#include <benchmark/benchmark.h>
#include <dsp_varn.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

namespace py = pybind11;

constexpr int kLength = 1 << 16;
constexpr int kLevels = 3;

py::scoped_interpreter &interpreter() {
  // Never finalized: tearing the interpreter down with numpy loaded is not needed to measure.
  static auto *i = new py::scoped_interpreter;
  return *i;
}

std::vector<double> randomData(int n) {
  std::mt19937 rng(1);
  std::normal_distribution<double> d;
  std::vector<double> v(n);
  for (double &x : v) x = d(rng);
  return v;
}

std::vector<double> filterOf(const char *which) {
  interpreter();
  return py::module_::import("pywt").attr("Wavelet")("db8").attr(which).cast<std::vector<double>>();
}

void setCounter(benchmark::State &state) {
  state.counters["ns_per_sample"] =
      benchmark::Counter(kLength * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The block's asymmetric tree: per stage one bank into the two blocks at the top of the work
// buffer, then the lowpass block copied down as the next stage's input.
void BM_DwtBanks(benchmark::State &state) {
  const std::vector<double> lo = filterOf("dec_lo"), hi = filterOf("dec_hi"), x = randomData(kLength);
  const int K = static_cast<int>(lo.size()) / 2;
  std::vector<double> work(2 * kLength), delay(kLevels * 2 * K, 0.0), sums(kLevels * 2, 0.0);
  std::vector<int32_t> tap(kLevels, 0), phase(kLevels, 1);
  for (auto _ : state) {
    const double *in = x.data();
    for (int i = 0; i < kLevels; ++i) {
      const int inLen = kLength >> i;
      double *high = work.data() + 2 * kLength - inLen;
      double *low = high + inLen / 2;
      VKDSP_2ChABank_Fr_DF_DD(in, high, low, delay.data() + i * 2 * K, sums.data() + 2 * i, hi.data(), lo.data(),
                              &tap[i], &phase[i], 1, inLen, K, K);
      std::memcpy(work.data(), low, sizeof(double) * inLen / 2);
      in = work.data();
    }
    benchmark::DoNotOptimize(work.data());
    benchmark::ClobberMemory();
  }
  setCounter(state);
}
BENCHMARK(BM_DwtBanks);

void BM_PyWaveletsWavedec(benchmark::State &state, const char *mode) {
  interpreter();
  const std::vector<double> xd = randomData(kLength);
  py::array_t<double> x(kLength, xd.data());
  py::object wavedec = py::module_::import("pywt").attr("wavedec");
  py::str wavelet("db8"), m(mode);
  for (auto _ : state) benchmark::DoNotOptimize(wavedec(x, wavelet, m, kLevels).ptr());
  setCounter(state);
}
BENCHMARK_CAPTURE(BM_PyWaveletsWavedec, symmetric, "symmetric");
BENCHMARK_CAPTURE(BM_PyWaveletsWavedec, periodization, "periodization");

}  // namespace
