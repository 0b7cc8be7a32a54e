// Sorting 2^16 doubles: the block's quicksort (values, and indices with values) against
// numpy.sort and numpy.argsort (called from an embedded interpreter on the same data), in the
// same run.
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>
#include <pybind11/numpy.h>

#include <algorithm>
#include <random>
#include <vector>

#include "sort_kernels.h"

namespace {

namespace py = pybind11;

constexpr int kN = 1 << 16;

std::vector<double> samples() {
  std::mt19937 gen(42);
  std::normal_distribution<double> d;
  std::vector<double> x(kN);
  for (double &v : x) v = d(gen);
  return x;
}

// The block's values path: channels without NaN or negative zero are radix sorted (the values
// equal the quicksort's), with the cache's scratch space.
void BM_SortValues(benchmark::State &state) {
  const std::vector<double> x = samples();
  std::vector<double> y(kN), scratch(kN);
  for (auto _ : state) {
    sortblk::valueSortKernel(x.data(), y.data(), kN, 1, false, false, true, scratch.data());
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_SortValues);

// The quicksort itself (the path of channels with NaN or negative zero).
void BM_QuickSortValues(benchmark::State &state) {
  const std::vector<double> x = samples();
  std::vector<double> y(kN);
  for (auto _ : state) {
    sortblk::valueSortKernel(x.data(), y.data(), kN, 1, false, false, true);
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_QuickSortValues);

// The block's index path: channels of distinct keys are radix sorted (the permutation is unique).
void BM_SortIndices(benchmark::State &state) {
  const std::vector<double> x = samples();
  std::vector<double> y(kN);
  std::vector<int32_t> idx(kN), idx2(kN);
  std::vector<uint64_t> keys(2 * kN);
  const sortblk::RadixIndexScratch<double> scratch{keys.data(), keys.data() + kN, idx2.data()};
  for (auto _ : state) {
    sortblk::indexSortKernel(x.data(), y.data(), idx.data(), kN, 1, false, true, &scratch);
    benchmark::DoNotOptimize(idx.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_SortIndices);

void BM_QuickSortIndices(benchmark::State &state) {
  const std::vector<double> x = samples();
  std::vector<double> y(kN);
  std::vector<int32_t> idx(kN);
  for (auto _ : state) {
    sortblk::indexSortKernel(x.data(), y.data(), idx.data(), kN, 1, false, true);
    benchmark::DoNotOptimize(idx.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_QuickSortIndices);

// One interpreter for every numpy benchmark of the run.
py::module_ numpy() {
  static py::scoped_interpreter interpreter;
  return py::module_::import("numpy");
}

// For scale: the standard library's unstable sort of the same data.
void BM_StdSort(benchmark::State &state) {
  const std::vector<double> x = samples();
  std::vector<double> y(kN);
  for (auto _ : state) {
    y = x;
    std::sort(y.begin(), y.end());
    benchmark::DoNotOptimize(y.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_StdSort);

py::array_t<double> numpyCopy(const std::vector<double> &x) {
  py::array_t<double> a(static_cast<py::ssize_t>(x.size()));
  for (size_t i = 0; i < x.size(); ++i) a.mutable_at(i) = x[i];
  return a;
}

void BM_NumpySort(benchmark::State &state) {
  py::object sort = numpy().attr("sort");
  py::array_t<double> x = numpyCopy(samples());
  for (auto _ : state) benchmark::DoNotOptimize(sort(x).ptr());
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_NumpySort);

void BM_NumpyArgsort(benchmark::State &state) {
  py::object argsort = numpy().attr("argsort");
  py::array_t<double> x = numpyCopy(samples());
  for (auto _ : state) benchmark::DoNotOptimize(argsort(x).ptr());
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_NumpyArgsort);

}  // namespace
