// 64-bit-size BLAS and LAPACK: results against plain loops, sizes that do not fit refused at
// their argument position, the NaN screens of geqp3 and ormqr.
#include <gtest/gtest.h>
#include <kobrt/lapack64.h>
#include <zeb.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using lapack64::kColumnMajor;
constexpr int64_t kTooBig = int64_t{1} << 31;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Lapack64, GemmMatchesPlainProductInBothPrecisionsAndTransposes) {
  // A 3x2, B 4x2: C = A * B^T (3x4); and A^T * A (2x2) through 'T','N'.
  const std::vector<double> a = {1, 2, 3, 4, 5, 6}, b = {1, -1, 2, 0.5, 3, 2, -2, 1};
  std::vector<double> c(12, 99.0);
  lapack64::gemm('N', 'T', 3, 4, 2, 1.0, a.data(), 3, b.data(), 4, 0.0, c.data(), 3);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_DOUBLE_EQ(c[i + 3 * j], a[i] * b[j] + a[i + 3] * b[j + 4]);
  std::vector<float> af(a.begin(), a.end()), cf(4);
  lapack64::gemm('T', 'N', 2, 2, 3, 1.0f, af.data(), 3, af.data(), 3, 0.0f, cf.data(), 2);
  EXPECT_FLOAT_EQ(cf[0], 14.f);
  EXPECT_FLOAT_EQ(cf[2], 32.f);
  EXPECT_FLOAT_EQ(cf[3], 77.f);
}

TEST(Lapack64, GemmRefusesSizesThatDoNotFit) {
  double x = 0;
  struct Case {
    int64_t m, n, k, lda;
    std::string position;
  };
  for (const Case &c : std::vector<Case>{{kTooBig, 1, 1, kTooBig, "3"},
                                         {1, -1, 1, 1, "4"},
                                         {1, 1, kTooBig, 1, "5"},
                                         {2, 1, 1, 1, "8"}}) {
    try {
      lapack64::gemm('N', 'N', c.m, c.n, c.k, 1.0, &x, c.lda, &x, 1, 0.0, &x, 1);
      ADD_FAILURE() << "accepted position " << c.position;
    } catch (const zeb::HostError &e) {
      EXPECT_EQ(e.id(), "KOBRT:lapack:invalidArgument");
      EXPECT_EQ(e.args().at(1), c.position);
    }
  }
}

TEST(Lapack64, LuSolvesWithSixtyFourBitPivots) {
  std::vector<double> s = {0, 2, 1, 1, 1, 0, 3, 0, 1};  // needs a row exchange
  const std::vector<double> s0 = s, x = {1, -2, 0.5};
  std::vector<double> rhs(3, 0.0);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rhs[i] += s0[i + 3 * j] * x[j];
  std::vector<int64_t> piv(3, -7);
  ASSERT_EQ(lapack64::getrf_work(kColumnMajor, 3, 3, s.data(), 3, piv.data()), 0);
  EXPECT_EQ(piv[0], 2);
  ASSERT_EQ(lapack64::getrs_work(kColumnMajor, 'N', 3, 1, s.data(), 3, piv.data(), rhs.data(), 3), 0);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(rhs[i], x[i], 1e-15);

  std::vector<double> singular = {1, 1, 1, 1};
  EXPECT_EQ(lapack64::getrf_work(kColumnMajor, 2, 2, singular.data(), 2, piv.data()), 2);
  EXPECT_EQ(lapack64::getrf_work(kColumnMajor, kTooBig, 2, singular.data(), 2, piv.data()), -2);
  const int64_t badPivots[2] = {kTooBig, 1};
  EXPECT_EQ(lapack64::getrs_work(kColumnMajor, 'N', 2, 1, singular.data(), 2, badPivots,
                                 rhs.data(), 2), -7);
}

TEST(Lapack64, PivotedQrAndReflectorsReproduceTheMatrix) {
  // 4x3 S; Q^T S = R P^T, so applying Q^T to S gives R in the permuted columns.
  const std::vector<double> s0 = {1, 2, 0, 1, 4, 1, 1, 0, 0, 3, 5, 2};
  std::vector<double> s = s0, tau(3);
  std::vector<int64_t> jpvt(3, 0);
  ASSERT_EQ(lapack64::geqp3(kColumnMajor, 4, 3, s.data(), 4, jpvt.data(), tau.data()), 0);
  std::vector<double> c = s0;
  ASSERT_EQ(lapack64::ormqr(kColumnMajor, 'L', 'T', 4, 3, 3, s.data(), 4, tau.data(), c.data(), 4), 0);
  for (int k = 0; k < 3; ++k) {
    const int64_t col = jpvt[k] - 1;
    ASSERT_GE(col, 0);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(c[i + 4 * col], i <= k ? s[i + 4 * k] : 0.0, 1e-12) << i << "," << k;
  }
  EXPECT_GE(std::fabs(s[0]), std::fabs(s[5]));
}

TEST(Lapack64, NaNScreensAnswerTheArgumentPosition) {
  std::vector<double> s = {1, 2, 3, 4}, tau = {0.5, 0.0}, c = {1, 2};
  std::vector<int64_t> jpvt(2, 0);
  std::vector<double> sNaN = {1, kNaN, 3, 4};
  EXPECT_EQ(lapack64::geqp3(kColumnMajor, 2, 2, sNaN.data(), 2, jpvt.data(), tau.data()), -5);
  struct Case {
    std::vector<double> a, tau, c;
    int64_t expected;
  };
  for (const Case &k : std::vector<Case>{{sNaN, tau, {kNaN, 1}, -7},
                                         {s, {kNaN, 0}, {kNaN, 1}, -10},
                                         {s, {kNaN, 0}, c, -9},
                                         {s, tau, c, 0}}) {
    std::vector<double> cc = k.c;
    EXPECT_EQ(lapack64::ormqr(kColumnMajor, 'L', 'T', 2, 1, 2, k.a.data(), 2, k.tau.data(),
                              cc.data(), 2), k.expected);
  }
}

extern "C" int openblas_get_num_threads(void);

TEST(Lapack64, SingleThreadedScopeRestoresTheLibrarySetting) {
  const int before = openblas_get_num_threads();
  {
    const lapack64::SingleThreaded scope;
    EXPECT_EQ(openblas_get_num_threads(), 1);
  }
  EXPECT_EQ(openblas_get_num_threads(), before);
}

}  // namespace
