// Polynomial evaluation of degree 8 over 2^20 points: the block's Horner kernel against
// numpy.polyval (called from an embedded interpreter on the same data), in the same run.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>

#include <random>
#include <vector>

#include "polyval_kernels.h"

namespace {

namespace py = pybind11;

constexpr int kPoints = 1 << 20, kCoefficients = 9;

std::vector<double> points() {
  std::mt19937 gen(42);
  std::uniform_real_distribution<double> d(-1.5, 1.5);
  std::vector<double> x(kPoints);
  for (double &v : x) v = d(gen);
  return x;
}

const double kC[kCoefficients] = {0.5, -1.25, 2.0, 0.75, -3.0, 1.0, 0.125, 2.5, -0.5};

template <class T>
void BM_HornerKernel(benchmark::State &state) {
  const std::vector<double> xd = points();
  std::vector<T> x(xd.begin(), xd.end()), y(kPoints), c(kC, kC + kCoefficients);
  for (auto _ : state) {
    polyeval::hornerRealReal(x.data(), c.data(), y.data(), kPoints, kCoefficients);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_HornerKernel<double>);
BENCHMARK(BM_HornerKernel<float>);

void BM_NumpyPolyval(benchmark::State &state) {
  static py::scoped_interpreter interpreter;
  py::object polyval = py::module_::import("numpy").attr("polyval");
  const std::vector<double> xd = points();
  py::array_t<double> x(kPoints), c(kCoefficients);
  for (int i = 0; i < kPoints; ++i) x.mutable_at(i) = xd[i];
  for (int j = 0; j < kCoefficients; ++j) c.mutable_at(j) = kC[j];
  for (auto _ : state) benchmark::DoNotOptimize(polyval(c, x).ptr());
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_NumpyPolyval);

}  // namespace
