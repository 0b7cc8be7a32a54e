// Convolution kernels against scipy in the same run (scipy called from an embedded interpreter
// on the same data): 4096 by 4096 in the frequency domain against scipy.signal.fftconvolve, and
// 4096 by 64 in the time domain against numpy.convolve (the correlation against
// numpy.correlate). The counter "ns_per_output_tap" is the time of one output sample divided by
// the taps (the second length).
#include <benchmark/benchmark.h>
#include <correlation_fft/fft_r2_kernels.h>
#include <correlation_fft/twiddle_table.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>

#include <convcorr_fd_kernels.h>
#include <convcorr_kernels.h>
#include <convcorr_td_kernels.h>

#include <random>
#include <vector>

namespace {

namespace py = pybind11;

std::vector<double> randomData(int n, unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> d;
  std::vector<double> v(n);
  for (double &x : v) x = d(rng);
  return v;
}

void setCounters(benchmark::State &state, int n1, int n2) {
  const double outputs = static_cast<double>(n1 + n2 - 1);
  state.counters["ns_per_output_tap"] =
      benchmark::Counter(outputs * n2 * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Third argument: the vector unit (2 the 512-bit unit, 1 the 256-bit one, 0 none).
template <class T, bool Correlation>
void timeDomain(benchmark::State &state) {
  const int n1 = static_cast<int>(state.range(0)), n2 = static_cast<int>(state.range(1));
  convcorr::vectorUnitChoice() = static_cast<int>(state.range(2));
  const std::vector<double> ud = randomData(n1, 1), vd = randomData(n2, 2);
  std::vector<T> u(ud.begin(), ud.end()), v(vd.begin(), vd.end()), y(n1 + n2 - 1);
  for (auto _ : state) {
    convcorr::convCorrTd<Correlation, T, T, T>(u.data(), n1, false, v.data(), n2, false, y.data(), n1 + n2 - 1, 1);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  setCounters(state, n1, n2);
}

template <class T>
void BM_ConvTimeDomain(benchmark::State &state) {
  timeDomain<T, false>(state);
}
BENCHMARK(BM_ConvTimeDomain<double>)->Args({4096, 64, 2})->Args({4096, 64, 1})->Args({4096, 64, 0})->Args({4096, 4096, 2});
BENCHMARK(BM_ConvTimeDomain<float>)->Args({4096, 64, 2});

template <class T>
void BM_CorrTimeDomain(benchmark::State &state) {
  timeDomain<T, true>(state);
}
BENCHMARK(BM_CorrTimeDomain<double>)->Args({4096, 64, 2});

template <class T>
void BM_ConvFrequencyDomain(benchmark::State &state) {
  const int n1 = static_cast<int>(state.range(0)), n2 = static_cast<int>(state.range(1));
  const std::vector<double> ud = randomData(n1, 1), vd = randomData(n2, 2);
  std::vector<T> u(ud.begin(), ud.end()), v(vd.begin(), vd.end()), y(n1 + n2 - 1);
  convcorr::ConvCorrFltptFields f;
  f.outRows = n1 + n2 - 1;
  f.outCols = 1;
  f.fftLen = 1;
  while (f.fftLen < f.outRows) f.fftLen *= 2;
  const std::vector<double> tableD = correlation_fft::twiddleTableValues(false, true, f.fftLen);
  std::vector<T> table(tableD.begin(), tableD.end()), b1(2 * f.fftLen), b2(2 * f.fftLen);
  f.input1 = u.data();
  f.input2 = v.data();
  f.output = y.data();
  f.in1Rows = n1;
  f.in2Rows = n2;
  f.fftBuf1 = b1.data();
  f.fftBuf2 = b2.data();
  f.twiddles = table.data();
  for (auto _ : state) {
    convcorr::convCorrFd<T, false, false>(f);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  setCounters(state, n1, n2);
}
BENCHMARK(BM_ConvFrequencyDomain<double>)->Args({4096, 4096})->Args({4096, 64});
BENCHMARK(BM_ConvFrequencyDomain<float>)->Args({4096, 4096});

// One forward transform of the length the 4096 by 4096 convolution uses (it takes three), for
// the share of the shared radix-2 kernels in the frequency-domain time.
void BM_ForwardFft8192(benchmark::State &state) {
  constexpr int n = 8192;
  const std::vector<double> table = correlation_fft::twiddleTableValues(false, true, n);
  std::vector<double> data = randomData(2 * n, 3);
  for (auto _ : state) {
    correlation_fft::fftR2DifTblsDouble(reinterpret_cast<correlation_fft::creal_T *>(data.data()), 1, n, n,
                                        table.data(), 1, 0);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ForwardFft8192);

void startInterpreter() {
  // Never finalized: tearing the interpreter down with scipy loaded is not needed to measure.
  static auto *interpreter = new py::scoped_interpreter;
  (void)interpreter;
}

void BM_Peer(benchmark::State &state, const char *module, const char *function) {
  startInterpreter();
  const int n1 = static_cast<int>(state.range(0)), n2 = static_cast<int>(state.range(1));
  py::object fn = py::module_::import(module).attr(function);
  const std::vector<double> ud = randomData(n1, 1), vd = randomData(n2, 2);
  py::array_t<double> u(n1, ud.data()), v(n2, vd.data());
  for (auto _ : state) benchmark::DoNotOptimize(fn(u, v).ptr());
  setCounters(state, n1, n2);
}
BENCHMARK_CAPTURE(BM_Peer, scipy_fftconvolve, "scipy.signal", "fftconvolve")->Args({4096, 4096})->Args({4096, 64});
BENCHMARK_CAPTURE(BM_Peer, numpy_convolve, "numpy", "convolve")->Args({4096, 64});

// numpy.correlate(u, v, 'full'): the lag order and the length of the block's correlation.
void BM_PeerCorrelateFull(benchmark::State &state) {
  startInterpreter();
  const int n1 = static_cast<int>(state.range(0)), n2 = static_cast<int>(state.range(1));
  py::object fn = py::module_::import("numpy").attr("correlate");
  const std::vector<double> ud = randomData(n1, 1), vd = randomData(n2, 2);
  py::array_t<double> u(n1, ud.data()), v(n2, vd.data());
  for (auto _ : state) benchmark::DoNotOptimize(fn(u, v, "full").ptr());
  setCounters(state, n1, n2);
}
BENCHMARK(BM_PeerCorrelateFull)->Args({4096, 64});

}  // namespace
