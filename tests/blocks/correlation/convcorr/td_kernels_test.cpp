// The vector sums of the time-domain kernels give the bits of the plain ascending sums, on every
// vector unit, for every pair of lengths around the vector widths (the full-overlap region empty,
// shorter than one vector, and with ragged ends), and for several channels.
#include <convcorr_td_kernels.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace {

template <class T>
std::vector<T> naive(const std::vector<T> &u, const std::vector<T> &v, bool correlation) {
  const int n1 = static_cast<int>(u.size()), n2 = static_cast<int>(v.size());
  std::vector<T> y(n1 + n2 - 1);
  for (int k = 0; k < n1 + n2 - 1; ++k) {
    T acc = 0;
    if (correlation) {
      for (int i = 0; i < n1; ++i)
        if (i - k + n2 - 1 >= 0 && i - k + n2 - 1 < n2) acc += u[i] * v[i - k + n2 - 1];
    } else {
      for (int j = 0; j < n2; ++j)
        if (k - j >= 0 && k - j < n1) acc += u[k - j] * v[j];
    }
    y[k] = acc;
  }
  return y;
}

template <class T>
void sweep() {
  std::mt19937 rng(7);
  std::normal_distribution<double> d;
  for (int unit = 0; unit <= 2; ++unit) {
    convcorr::vectorUnitChoice() = unit;
    std::vector<std::pair<int, int>> lengths;
    for (int n1 = 1; n1 <= 70; n1 += (n1 < 20 ? 1 : 7))
      for (int n2 = 1; n2 <= 24; ++n2) lengths.emplace_back(n1, n2);
    // Blocks of several vectors whose outputs differ in their terms (the result's ends).
    for (auto [n1, n2] : {std::pair{300, 150}, {150, 300}, {1000, 64}, {64, 1000}, {257, 129}, {129, 257}})
      lengths.emplace_back(n1, n2);
    for (auto [n1, n2] : lengths)
      for (bool correlation : {false, true}) {
        std::vector<T> u(n1), v(n2);
        for (T &x : u) x = static_cast<T>(d(rng));
        for (T &x : v) x = static_cast<T>(d(rng));
        std::vector<T> y(n1 + n2 - 1);
        if (correlation)
          convcorr::convCorrTd<true, T, T, T>(u.data(), n1, false, v.data(), n2, false, y.data(), n1 + n2 - 1, 1);
        else
          convcorr::convCorrTd<false, T, T, T>(u.data(), n1, false, v.data(), n2, false, y.data(), n1 + n2 - 1, 1);
        const std::vector<T> want = naive(u, v, correlation);
        ASSERT_EQ(0, std::memcmp(y.data(), want.data(), y.size() * sizeof(T)))
            << "unit " << unit << " n1 " << n1 << " n2 " << n2 << " correlation " << correlation;
      }
  }
  convcorr::vectorUnitChoice() = 2;
}

TEST(ConvCorrTdKernels, VectorSumsGiveTheAscendingSumsDouble) { sweep<double>(); }
TEST(ConvCorrTdKernels, VectorSumsGiveTheAscendingSumsSingle) { sweep<float>(); }

TEST(ConvCorrTdKernels, EachChannelReadsItsOwnColumnsOrTheSharedOne) {
  // Input 1 with three columns, input 2 with one: channel c is column c against the one column.
  const std::vector<double> u = {1, 2, 3, 10, 20, 30, -1, 0, 1}, v = {1, -1};
  std::vector<double> y(12);
  convcorr::convCorrTd<false, double, double, double>(u.data(), 3, true, v.data(), 2, false, y.data(), 4, 3);
  EXPECT_EQ(y, (std::vector<double>{1, 1, 1, -3, 10, 10, 10, -30, -1, 1, 1, -1}));
  convcorr::convCorrTd<true, double, double, double>(v.data(), 2, false, u.data(), 3, true, y.data(), 4, 3);
  EXPECT_EQ(y, (std::vector<double>{3, -1, -1, -1, 30, -10, -10, -10, 1, -1, -1, 1}));
}

}  // namespace
