// Scalar encoding of 2^20 samples against 256 cells by binary search: the scalar quantizer
// encoder's search and the scalar quantizer's fixed-step search against numpy.searchsorted
// (called from an embedded interpreter on the same data), in the same run. The counter
// "ns_per_sample" is the time of one sample's index.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "sq_kernels.h"
#include "sqenc_search.h"

namespace {

namespace py = pybind11;

constexpr int kSamples = 1 << 20, kCells = 256, kPoints = kCells + 1;

struct Data {
  std::vector<double> x, points;
  Data() : x(kSamples), points(kPoints) {
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> u(-0.1, 1.1);
    for (double &v : x) v = u(gen);
    for (double &v : points) v = u(gen);
    std::sort(points.begin(), points.end());
  }
};
const Data &data() {
  static const Data d;
  return d;
}

void setCounters(benchmark::State &state) {
  state.counters["ns_per_sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSamples,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SqEncoderBinarySearch(benchmark::State &state) {
  const Data &d = data();
  std::vector<uint8_t> index(kSamples);
  for (auto _ : state) {
    sqenc::search::encode<false, true, true>(d.x.data(), d.points.data(), index.data(), kSamples, kPoints, kCells);
    benchmark::DoNotOptimize(index.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_SqEncoderBinarySearch);

void BM_ScalarQuantizerBinarySearch(benchmark::State &state) {
  const Data &d = data();
  std::vector<uint8_t> index(kSamples);
  const int bits = 8, maxval = 128;  // the block's constants for 256 cells
  for (auto _ : state) {
    scalarquant::kernels::binarySearch<true>(d.x.data(), d.points.data(), index.data(), kSamples, kCells, maxval, bits);
    benchmark::DoNotOptimize(index.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_ScalarQuantizerBinarySearch);

void BM_NumpySearchsorted(benchmark::State &state) {
  static py::scoped_interpreter interpreter;
  const Data &d = data();
  py::object searchsorted = py::module_::import("numpy").attr("searchsorted");
  py::array_t<double> x(kSamples, d.x.data());
  // The inner points: the cells of a bounded partition.
  py::array_t<double> inner(kPoints - 2, d.points.data() + 1);
  for (auto _ : state) benchmark::DoNotOptimize(searchsorted(inner, x, "right").ptr());
  setCounters(state);
}
BENCHMARK(BM_NumpySearchsorted);

}  // namespace
