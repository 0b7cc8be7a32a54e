// The Cholesky kernel runs four columns in lockstep: it must give, bit for bit, what one column
// at a time gives, also where a pivot fails (the column after a failed one stays untouched).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "cholesky_kernel.h"

namespace {

using linalg::Cplx;

template <class T>
bool columnByColumn(T *A, int N) {
  for (int i = 0; i < N; ++i)
    if (linalg::cholesky_detail::column(A, N, i)) return true;
  return false;
}

template <class T>
std::vector<T> matrix(int n, unsigned seed, double shift) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> d;
  using R = linalg::RealOf_t<T>;
  std::vector<T> a(static_cast<size_t>(n) * n);
  for (int i = 0; i < n * n; ++i) {
    if constexpr (linalg::kIsComplex<T>)
      a[i] = T{static_cast<R>(d(gen)), static_cast<R>(d(gen))};
    else
      a[i] = static_cast<R>(d(gen));
  }
  for (int i = 0; i < n; ++i) {
    if constexpr (linalg::kIsComplex<T>)
      a[i + i * n].re += static_cast<R>(shift);
    else
      a[i + i * n] += static_cast<R>(shift);
  }
  return a;
}

template <class T>
void expectSame(int n, unsigned seed, double shift) {
  auto a = matrix<T>(n, seed, shift);
  auto b = a;
  EXPECT_EQ(linalg::choleskyFactor(a.data(), n), columnByColumn(b.data(), n)) << "n " << n << " shift " << shift;
  EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(T))) << "n " << n << " shift " << shift;
}

template <class T>
class LinalgCholeskyLockstep : public ::testing::Test {};
using Types = ::testing::Types<double, float, Cplx<double>, Cplx<float>>;
TYPED_TEST_SUITE(LinalgCholeskyLockstep, Types);

TYPED_TEST(LinalgCholeskyLockstep, SameAsOneColumnAtATime) {
  // A large diagonal shift makes the matrix positive definite (only the upper triangle is read);
  // small shifts make a pivot fail in an even or an odd column.
  for (int n : {1, 2, 3, 4, 7, 8, 33, 64, 130})
    for (double shift : {3.0 * n, 0.5, 0.0, -1.0}) expectSame<TypeParam>(n, 17u + static_cast<unsigned>(n), shift);
}

}  // namespace
