// Vector encoding of 2^16 vectors of 16 elements against 256 codewords, weighted and not: the
// vector quantizer encoder's distance search against scipy's cdist(..., 'sqeuclidean', w=...)
// followed by numpy's argmin (embedded interpreter, same data), in the same run. The counter
// "ns_per_term" is the time of one distance term (one element of one input-codeword pair).
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>

#include <cstdint>
#include <random>
#include <vector>

#include "vqenc_distance.h"

namespace {

namespace py = pybind11;

constexpr int kVectors = 1 << 16, kLength = 16, kCodewords = 256;

struct Data {
  std::vector<double> u, codebook, weights;
  Data() : u(kVectors * kLength), codebook(kCodewords * kLength), weights(kLength) {
    std::mt19937 gen(3);
    std::normal_distribution<double> n;
    for (double &v : u) v = n(gen);
    for (double &v : codebook) v = n(gen);
    std::uniform_real_distribution<double> w(0.5, 2.0);
    for (double &v : weights) v = w(gen);
  }
};
const Data &data() {
  static const Data d;
  return d;
}

void setCounters(benchmark::State &state) {
  state.counters["ns_per_term"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kVectors * kCodewords * kLength,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <bool Weighted>
void BM_VqEncoderSearch(benchmark::State &state) {
  using namespace vqenc::distance;
  const Data &d = data();
  const int stride = paddedCount(kCodewords, kBlock<double>);
  std::vector<double> transposed(static_cast<size_t>(stride) * kLength), dist(stride);
  std::vector<uint8_t> index(kVectors);
  std::vector<double> best(kVectors);
  transpose(d.codebook.data(), kLength, kCodewords, stride, transposed.data());
  for (auto _ : state) {
    for (int i = 0; i < kVectors; ++i) {
      distances<double, Weighted>(d.u.data() + i * kLength, transposed.data(), stride, d.weights.data(), kLength,
                                  dist.data());
      index[i] = static_cast<uint8_t>(nearest<false>(dist.data(), kCodewords, &best[i]));
    }
    benchmark::DoNotOptimize(index.data());
    benchmark::ClobberMemory();
  }
  setCounters(state);
}
BENCHMARK(BM_VqEncoderSearch<false>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VqEncoderSearch<true>)->Unit(benchmark::kMillisecond);

py::scoped_interpreter &interpreter() {
  static py::scoped_interpreter running;
  return running;
}

template <bool Weighted>
void BM_CdistArgmin(benchmark::State &state) {
  interpreter();
  const Data &d = data();
  py::object cdist = py::module_::import("scipy.spatial.distance").attr("cdist");
  py::object argmin = py::module_::import("numpy").attr("argmin");
  py::array_t<double> u({kVectors, kLength}, d.u.data());
  py::array_t<double> codebook({kCodewords, kLength}, d.codebook.data());
  py::array_t<double> w(kLength, d.weights.data());
  for (auto _ : state) {
    py::object D = Weighted ? cdist(u, codebook, "sqeuclidean", py::arg("w") = w) : cdist(u, codebook, "sqeuclidean");
    benchmark::DoNotOptimize(argmin(D, py::arg("axis") = 1).ptr());
  }
  setCounters(state);
}
BENCHMARK(BM_CdistArgmin<false>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CdistArgmin<true>)->Unit(benchmark::kMillisecond);

}  // namespace
