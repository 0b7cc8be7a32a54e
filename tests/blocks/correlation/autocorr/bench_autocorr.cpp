// Autocorrelation of 4096 samples over all 4096 lags in the FFT domain (transform length 8192):
// the block's FFT-domain kernel against FFTW (real-to-complex and back, with a measured plan)
// and NumPy (rfft, squared magnitude, irfft, in an embedded interpreter), in the same run. The
// time-domain kernel is measured alongside for scale. Counters: one real channel per
// iteration, or two ("channels") where the block pairs them into one complex transform.
#include <benchmark/benchmark.h>
#include <correlation_fft/twiddle_table.h>
#include <fftw3.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>

#include <random>
#include <vector>

#include "kernels/acf_fltpt_kernels.h"

namespace {

namespace py = pybind11;
namespace k = autocorr::kernels;

constexpr int kN = 4096, kLags = 4096, kL = 8192;

std::vector<double> samples(int channels) {
  std::mt19937 gen(42);
  std::normal_distribution<double> d;
  std::vector<double> x(static_cast<size_t>(kN) * channels);
  for (double &v : x) v = d(gen);
  return x;
}

template <class T>
void BM_BlockFftDomain(benchmark::State &state) {
  const int channels = static_cast<int>(state.range(0));
  const std::vector<double> xd = samples(channels);
  std::vector<T> x(xd.begin(), xd.end()), y(static_cast<size_t>(kLags) * channels);
  const std::vector<double> td = correlation_fft::twiddleTableValues(false, true, kL);
  std::vector<T> table(td.begin(), td.end());
  std::vector<k::ComplexOf<T>> buf(static_cast<size_t>(kL) * channels);
  for (auto _ : state) {
    k::fftDomain(x.data(), y.data(), buf.data(), table.data(), kN, kLags, channels, kL, 1);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  state.counters["channels"] = channels;
}
BENCHMARK(BM_BlockFftDomain<double>)->Arg(1)->Arg(2);
BENCHMARK(BM_BlockFftDomain<float>)->Arg(1)->Arg(2);

void BM_BlockTimeDomain(benchmark::State &state) {
  const std::vector<double> x = samples(1);
  std::vector<double> y(kLags);
  for (auto _ : state) {
    k::timeDomain(x.data(), y.data(), kN, kLags, 1, 1);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BlockTimeDomain);

// The same computation with FFTW, one real channel: zero-pad, r2c, |X|^2, c2r, first 4096
// lags scaled by 1/L.
void BM_Fftw(benchmark::State &state) {
  const std::vector<double> x = samples(1);
  double *in = fftw_alloc_real(kL);
  fftw_complex *spectrum = fftw_alloc_complex(kL / 2 + 1);
  double *back = fftw_alloc_real(kL);
  fftw_plan forward = fftw_plan_dft_r2c_1d(kL, in, spectrum, FFTW_MEASURE);
  fftw_plan inverse = fftw_plan_dft_c2r_1d(kL, spectrum, back, FFTW_MEASURE);
  std::vector<double> y(kLags);
  for (auto _ : state) {
    for (int n = 0; n < kN; ++n) in[n] = x[n];
    for (int n = kN; n < kL; ++n) in[n] = 0;
    fftw_execute(forward);
    for (int i = 0; i <= kL / 2; ++i) {
      spectrum[i][0] = spectrum[i][0] * spectrum[i][0] + spectrum[i][1] * spectrum[i][1];
      spectrum[i][1] = 0;
    }
    fftw_execute(inverse);
    for (int l = 0; l < kLags; ++l) y[l] = back[l] * (1.0 / kL);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(forward);
  fftw_destroy_plan(inverse);
  fftw_free(in);
  fftw_free(spectrum);
  fftw_free(back);
  state.counters["channels"] = 1;
}
BENCHMARK(BM_Fftw);

void BM_NumPy(benchmark::State &state) {
  static py::scoped_interpreter interpreter;
  py::module_ np = py::module_::import("numpy");
  py::exec(R"(
import numpy as np
def acf(x):
    s = np.fft.rfft(x, 8192)
    return np.fft.irfft(s.real * s.real + s.imag * s.imag, 8192)[:4096]
)");
  py::object acf = py::globals()["acf"];
  const std::vector<double> xd = samples(1);
  py::array_t<double> x(kN);
  for (int n = 0; n < kN; ++n) x.mutable_at(n) = xd[n];
  for (auto _ : state) benchmark::DoNotOptimize(acf(x).ptr());
  state.counters["channels"] = 1;
}
BENCHMARK(BM_NumPy);

}  // namespace
