// Cumulative sum over 64 channels of 2^16 samples: the block's column kernel (each channel a
// contiguous column, channels interleaved in groups) against numpy.cumsum along the samples, called
// from an embedded interpreter in the same run on the same data, in the block's column-major layout
// and in numpy's default row-major layout. The counter "ns_per_sample" is the time per element.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>

#include <random>
#include <vector>

#include "kernels/cumsum_kernels.h"

namespace {

namespace py = pybind11;

constexpr int kRows = 1 << 16, kChannels = 64;

template <class T>
std::vector<T> signal() {
  std::mt19937 gen(42);
  std::uniform_real_distribution<double> d(-1, 1);
  std::vector<T> x(static_cast<size_t>(kRows) * kChannels);
  for (T &v : x) v = static_cast<T>(d(gen));
  return x;
}

void setCounters(benchmark::State &state) {
  state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kRows * kChannels,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <class T>
void BM_CumSumColumns(benchmark::State &state) {
  const std::vector<T> x = signal<T>();
  std::vector<T> y(x.size());
  for (auto _ : state) {
    cumsumprod::kernels::runColumns(x.data(), y.data(), kRows, kChannels, static_cast<T *>(nullptr), 1,
                                    cumsumprod::kernels::Add{});
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_CumSumColumns<double>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CumSumColumns<float>)->Unit(benchmark::kMillisecond);

// numpy.cumsum(x, axis=0, out=y) on a (2^16, 64) array; order "F" is the block's layout.
py::scoped_interpreter &interpreter() {
  static py::scoped_interpreter instance;
  return instance;
}

template <class T>
void numpyCumsum(benchmark::State &state, const char *order) {
  interpreter();
  py::module_ np = py::module_::import("numpy");
  const std::vector<T> data = signal<T>();
  py::array_t<T, py::array::f_style> f({kRows, kChannels});
  for (int c = 0; c < kChannels; ++c)
    for (int r = 0; r < kRows; ++r) f.mutable_at(r, c) = data[static_cast<size_t>(c) * kRows + r];
  py::object x = np.attr("array")(f, py::arg("order") = order);
  py::object y = np.attr("empty_like")(x);
  py::object cumsum = np.attr("cumsum");
  for (auto _ : state) benchmark::DoNotOptimize(cumsum(x, py::arg("axis") = 0, py::arg("out") = y).ptr());
  setCounters(state);
}

void BM_NumpyCumsumColumnMajor(benchmark::State &state) { numpyCumsum<double>(state, "F"); }
void BM_NumpyCumsumRowMajor(benchmark::State &state) { numpyCumsum<double>(state, "C"); }
void BM_NumpyCumsumColumnMajorSingle(benchmark::State &state) { numpyCumsum<float>(state, "F"); }
BENCHMARK(BM_NumpyCumsumColumnMajor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumpyCumsumRowMajor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NumpyCumsumColumnMajorSingle)->Unit(benchmark::kMillisecond);

}  // namespace
