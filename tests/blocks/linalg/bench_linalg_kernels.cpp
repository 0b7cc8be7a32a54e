// The matrix kernels against LAPACK (through LAPACKE, on the system's BLAS) in the same run: LU
// with partial pivoting, Cholesky and a forward substitution, double precision, n = 8 to 64.
// Each iteration copies the same well-conditioned matrix into the work buffer, on both sides.
#include <benchmark/benchmark.h>
#include <lapacke.h>

#include <cstring>
#include <random>
#include <vector>

#include "cholesky_kernel.h"
#include "lu_kernel.h"
#include "substitution_kernel.h"

namespace {

std::vector<double> randomMatrix(int n, bool positiveDefinite) {
  std::mt19937 gen(42);
  std::normal_distribution<double> d;
  std::vector<double> g(static_cast<size_t>(n) * n);
  for (double &v : g) v = d(gen);
  if (!positiveDefinite) return g;
  std::vector<double> a(g.size(), 0.0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      double s = i == j ? n : 0.0;
      for (int k = 0; k < n; ++k) s += g[i + k * n] * g[j + k * n];
      a[i + j * n] = s;
    }
  return a;
}

void copy(std::vector<double> &dst, const std::vector<double> &src) {
  std::memcpy(dst.data(), src.data(), src.size() * sizeof(double));
}

void LU_Kernel(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = randomMatrix(n, false);
  std::vector<double> w(a.size()), p(n);
  for (auto _ : state) {
    copy(w, a);
    benchmark::DoNotOptimize(linalg::luFactor(w.data(), p.data(), n));
  }
}

void LU_Lapack(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = randomMatrix(n, false);
  std::vector<double> w(a.size());
  std::vector<lapack_int> piv(n);
  for (auto _ : state) {
    copy(w, a);
    benchmark::DoNotOptimize(LAPACKE_dgetrf_work(LAPACK_COL_MAJOR, n, n, w.data(), n, piv.data()));
  }
}

void Cholesky_Kernel(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = randomMatrix(n, true);
  std::vector<double> w(a.size());
  for (auto _ : state) {
    copy(w, a);
    benchmark::DoNotOptimize(linalg::choleskyFactor(w.data(), n));
  }
}

void Cholesky_Lapack(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = randomMatrix(n, true);
  std::vector<double> w(a.size());
  for (auto _ : state) {
    copy(w, a);
    benchmark::DoNotOptimize(LAPACKE_dpotrf_work(LAPACK_COL_MAJOR, 'U', n, w.data(), n));
  }
}

std::vector<double> lowerTriangle(int n) {
  auto a = randomMatrix(n, false);
  for (int i = 0; i < n; ++i) a[i + i * n] += 2.0 * n;
  return a;
}

void TriangularSolve_Kernel(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = lowerTriangle(n);
  const auto b = randomMatrix(n, false);
  std::vector<double> x(n);
  for (auto _ : state) {
    linalg::substitute<false, linalg::Diagonal::Divide>(a.data(), b.data(), x.data(), n, 1);
    benchmark::DoNotOptimize(x.data());
  }
}

void TriangularSolve_Lapack(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  const auto a = lowerTriangle(n);
  const auto b = randomMatrix(n, false);
  std::vector<double> x(n);
  for (auto _ : state) {
    std::memcpy(x.data(), b.data(), n * sizeof(double));
    benchmark::DoNotOptimize(LAPACKE_dtrtrs_work(LAPACK_COL_MAJOR, 'L', 'N', 'N', n, 1, a.data(), n, x.data(), n));
  }
}

}  // namespace

BENCHMARK(LU_Kernel)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(LU_Lapack)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(Cholesky_Kernel)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(Cholesky_Lapack)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(TriangularSolve_Kernel)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(TriangularSolve_Lapack)->Arg(8)->Arg(16)->Arg(32)->Arg(64);
