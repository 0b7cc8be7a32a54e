// The vector sums of the time-domain kernels give the bits of the plain ascending sums, on every
// vector unit, for every pair of lengths around the vector widths (the full-overlap region empty,
// shorter than one vector, and with ragged ends), around the stretches of the long middle, and for
// several channels, real and complex.
#include <convcorr_td_kernels.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

// The plain sums for any element types: y[k] from zero, terms in ascending index of operand 2,
// the written formulas of the products.
template <class T>
T product(T a, T b, bool) {
  return a * b;
}
template <class T>
convcorr::Cx<T> product(T a, convcorr::Cx<T> b, bool conj) {
  return {a * b.re, conj ? -(a * b.im) : a * b.im};
}
template <class T>
convcorr::Cx<T> product(convcorr::Cx<T> a, T b, bool) {
  return {a.re * b, a.im * b};
}
template <class T>
convcorr::Cx<T> product(convcorr::Cx<T> a, convcorr::Cx<T> b, bool conj) {
  if (conj) return {a.re * b.re + a.im * b.im, a.im * b.re - a.re * b.im};
  return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
template <class T>
void accumulate(T &acc, T p) {
  acc += p;
}
template <class T>
void accumulate(convcorr::Cx<T> &acc, convcorr::Cx<T> p) {
  acc.re += p.re;
  acc.im += p.im;
}

template <class U, class V, class Y>
void plainColumn(bool correlation, const U *u, int n1, const V *v, int n2, Y *y) {
  for (int k = 0; k < n1 + n2 - 1; ++k) {
    // Operand 1's index i = k - j (convolution) or k - (n2 - 1) + j (correlation) in [0, n1).
    const int jLo = correlation ? std::max(0, n2 - 1 - k) : std::max(0, k - n1 + 1);
    const int jHi = correlation ? std::min(n2 - 1, n1 - 1 - k + n2 - 1) : std::min(k, n2 - 1);
    Y acc{};
    for (int j = jLo; j <= jHi; ++j)
      accumulate(acc, product(u[correlation ? k - (n2 - 1) + j : k - j], v[j], correlation));
    y[k] = acc;
  }
}

// Runs the kernels on one vector unit (0 none, 1 256-bit, 2 512-bit), skipping a unit this
// processor lacks.
class ConvCorrTdUnits : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (GetParam() > convcorr::processorVectorUnit()) GTEST_SKIP() << "no vector unit " << GetParam();
    convcorr::vectorUnitChoice() = GetParam();
  }
  void TearDown() override { convcorr::vectorUnitChoice() = 2; }
};

template <class T>
void sweep(int unit) {
  std::mt19937 rng(7);
  std::normal_distribution<double> d;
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
      std::vector<T> y(n1 + n2 - 1), want(n1 + n2 - 1);
      if (correlation)
        convcorr::convCorrTd<true, T, T, T>(u.data(), n1, false, v.data(), n2, false, y.data(), n1 + n2 - 1, 1);
      else
        convcorr::convCorrTd<false, T, T, T>(u.data(), n1, false, v.data(), n2, false, y.data(), n1 + n2 - 1, 1);
      plainColumn(correlation, u.data(), n1, v.data(), n2, want.data());
      ASSERT_EQ(0, std::memcmp(y.data(), want.data(), y.size() * sizeof(T)))
          << "unit " << unit << " n1 " << n1 << " n2 " << n2 << " correlation " << correlation;
    }
}

TEST_P(ConvCorrTdUnits, VectorSumsGiveTheAscendingSumsDouble) { sweep<double>(GetParam()); }
TEST_P(ConvCorrTdUnits, VectorSumsGiveTheAscendingSumsSingle) { sweep<float>(GetParam()); }

template <class E>
void fill(std::vector<E> &x, std::mt19937 &rng) {
  std::normal_distribution<double> d;
  using R = typename convcorr::RealOf<E>::type;
  R *r = reinterpret_cast<R *>(x.data());
  for (size_t i = 0; i < x.size() * sizeof(E) / sizeof(R); ++i) r[i] = static_cast<R>(d(rng));
}

// Three channels, per pair of lengths one of: both operands per channel, only operand 1, only
// operand 2 (the other's one column serves every channel).
template <bool Correlation, class U, class V, class Y>
void expectPlainSums(const std::vector<std::pair<int, int>> &lengths) {
  std::mt19937 rng(11);
  constexpr int chans = 3;
  int layout = 0;
  for (auto [n1, n2] : lengths) {
    const bool multi1 = layout % 3 != 2, multi2 = layout % 3 != 1;
    ++layout;
    std::vector<U> u(static_cast<size_t>(n1) * (multi1 ? chans : 1));
    std::vector<V> v(static_cast<size_t>(n2) * (multi2 ? chans : 1));
    fill(u, rng);
    fill(v, rng);
    const int outRows = n1 + n2 - 1;
    std::vector<Y> y(static_cast<size_t>(outRows) * chans), want(y.size());
    convcorr::convCorrTd<Correlation, U, V, Y>(u.data(), n1, multi1, v.data(), n2, multi2, y.data(), outRows, chans);
    for (int c = 0; c < chans; ++c)
      plainColumn(Correlation, u.data() + (multi1 ? c * n1 : 0), n1, v.data() + (multi2 ? c * n2 : 0), n2,
                  want.data() + c * outRows);
    ASSERT_EQ(0, std::memcmp(y.data(), want.data(), y.size() * sizeof(Y)))
        << "n1 " << n1 << " n2 " << n2 << " correlation " << Correlation << " operands per channel " << multi1
        << multi2;
  }
}

// Every pair of the listed lengths (but 4096 by 4096), then lengths around the stretches: their
// row counts, the fewest taps they take and one below, taps around the rows kept in registers,
// the most taps and one beyond.
std::vector<std::pair<int, int>> tableLengths() {
  const int listed[] = {1, 2, 3, 7, 8, 9, 63, 64, 65, 4096};
  std::vector<std::pair<int, int>> lengths;
  for (int n1 : listed)
    for (int n2 : listed)
      if (n1 + n2 < 8192) lengths.emplace_back(n1, n2);
  for (int rows : {15, 16, 17, 128, 129, 255})
    for (int extra : {0, 1, 7}) lengths.emplace_back(63 + 8 * rows + extra, 64);
  for (int n2 : {39, 40, 47, 48, 256, 257}) lengths.emplace_back(4096, n2);
  return lengths;
}

template <bool Correlation, class T>
void expectPlainSumsAllTypes() {
  using C = convcorr::Cx<T>;
  const auto lengths = tableLengths();
  expectPlainSums<Correlation, T, T, T>(lengths);
  expectPlainSums<Correlation, T, C, C>(lengths);
  expectPlainSums<Correlation, C, C, C>(lengths);
  if constexpr (Correlation) expectPlainSums<Correlation, C, T, C>(lengths);
}

TEST_P(ConvCorrTdUnits, ConvolutionGivesThePlainSums) {
  expectPlainSumsAllTypes<false, double>();
  expectPlainSumsAllTypes<false, float>();
}

TEST_P(ConvCorrTdUnits, CorrelationGivesThePlainSums) {
  expectPlainSumsAllTypes<true, double>();
  expectPlainSumsAllTypes<true, float>();
}

// Long results take stretches over their ends only while operand 2 is finite (0 * v[j] then
// leaves a sum as it is); an infinite or NaN operand 2 keeps the ends on the blocks. Special
// values in operand 1 go through either way.
template <class T>
void expectSpecialValuesKept() {
  const T inf = std::numeric_limits<T>::infinity(), nan = std::numeric_limits<T>::quiet_NaN();
  std::mt19937 rng(5);
  for (auto [n1, n2] : {std::pair{4096, 64}, {2000, 100}, {300, 17}, {1000, 256}, {40, 200}})
    for (int spoiled : {1, 2})
      for (bool correlation : {false, true}) {
        std::vector<T> u(n1), v(n2);
        fill(u, rng);
        fill(v, rng);
        std::vector<T> &x = spoiled == 1 ? u : v;
        x[0] = -0.0, x[x.size() / 3] = inf, x[x.size() / 2] = -inf, x[x.size() - 1] = nan;
        const int outRows = n1 + n2 - 1;
        std::vector<T> y(outRows), want(outRows);
        if (correlation)
          convcorr::convCorrTd<true, T, T, T>(u.data(), n1, false, v.data(), n2, false, y.data(), outRows, 1);
        else
          convcorr::convCorrTd<false, T, T, T>(u.data(), n1, false, v.data(), n2, false, y.data(), outRows, 1);
        plainColumn(correlation, u.data(), n1, v.data(), n2, want.data());
        // Where a sum's NaN meets a product's, which one plain code passes on follows the
        // compiler's operand order (it differs between optimised and debug builds): NaN for NaN
        // is a match.
        int first = 0;
        while (first < outRows && (std::memcmp(&y[first], &want[first], sizeof(T)) == 0 ||
                                   (std::isnan(y[first]) && std::isnan(want[first]))))
          ++first;
        ASSERT_EQ(first, outRows) << "n1 " << n1 << " n2 " << n2 << " correlation " << correlation
                                  << " spoiled operand " << spoiled << ": " << y[first] << " for " << want[first];
      }
}

TEST_P(ConvCorrTdUnits, SpecialValuesKeepTheirBits) {
  expectSpecialValuesKept<double>();
  expectSpecialValuesKept<float>();
}

INSTANTIATE_TEST_SUITE_P(VectorUnits, ConvCorrTdUnits, ::testing::Values(0, 1, 2));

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
