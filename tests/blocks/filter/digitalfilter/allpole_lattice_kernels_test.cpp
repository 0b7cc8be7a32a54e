// All-pole kernels (direct form, transposed) and the two lattice kernels: a history-based reference
// for the circular direct form, exact structural checks where nothing rounds (the moving-average
// lattice against its step-up polynomial, the autoregressive lattice as its inverse), and the edge
// cases of the written contract.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kernel_test_support.h"
#include "kernels/kernel_tables.h"

namespace digitalfilter::kernels::testing {
namespace {

template <class Co>
::testing::AssertionResult checkAllPoleDF(int order, int frame, int channels, int start,
                                          bool single, bool divide, std::mt19937& gen) {
  using In = typename Co::In;
  using Coef = typename Co::Coef;
  using Out = typename Co::Out;
  const int length = order + 1;
  const auto x = randomValues<In>(static_cast<std::size_t>(channels) * frame, gen);
  const auto a = randomValues<Coef>(static_cast<std::size_t>(single ? 1 : frame) * length, gen);
  const auto old = randomValues<Out>(static_cast<std::size_t>(channels) * length, gen);
  auto s = old;
  std::vector<Out> y(x.size());
  std::int32_t idx = start;
  AllPoleKernelArgs args{x.data(), a.data(), s.data(), y.data(), length, frame, channels, order, single, &idx};
  allPoleKernelTable[8 * !divide + Co::tableOffset](args);

  auto expectedStates = old;
  std::vector<Out> expected(x.size());
  for (int c = 0; c < channels; ++c) {
    const Out* s0 = old.data() + static_cast<std::size_t>(c) * length;
    std::vector<Out> ys;
    auto pastY = [&](int j, int m) { return j - m >= 0 ? ys[j - m] : s0[(start + (m - j) - 1) % length]; };
    for (int j = 0; j < frame; ++j) {
      const Coef* aj = a.data() + static_cast<std::size_t>(single ? 0 : j) * length;
      Out acc = widen<Out>(x[c * frame + j]);
      for (int m = 1; m <= order; ++m) acc = acc - productPromoted(pastY(j, m), aj[m]);
      if (divide) acc = divideBy(acc, aj[0]);
      ys.push_back(acc);
      expected[c * frame + j] = acc;
    }
    const int end = ((start - frame) % length + length) % length;
    if (frame > 0)
      for (int m = 1; m <= length; ++m)
        expectedStates[c * length + (end + m - 1) % length] = pastY(frame, m);
  }
  const int end = channels > 0 ? ((start - frame) % length + length) % length : start;
  if (idx != end) return ::testing::AssertionFailure() << "index " << idx << ", expected " << end;
  if (auto r = sameBuffers(expected, y); !r) return r << " (outputs)";
  if (auto r = sameBuffers(expectedStates, s); !r) return r << " (states)";
  return ::testing::AssertionSuccess();
}

template <class Co>
class AllPoleLatticeKernels : public ::testing::Test {};
TYPED_TEST_SUITE(AllPoleLatticeKernels, AllCombos, ComboNames);

TYPED_TEST(AllPoleLatticeKernels, DirectFormMatchesWrittenOrderOverSmallSizes) {
  std::mt19937 gen(13);
  for (int order = 0; order <= 4; ++order)
    for (int frame : {0, 1, 2, 5, 9})
      for (int channels : {0, 1, 3})
        for (int start = 0; start <= order; ++start)
          for (bool single : {true, false})
            for (bool divide : {true, false})
              ASSERT_TRUE(checkAllPoleDF<TypeParam>(order, frame, channels, start, single, divide, gen))
                  << "order " << order << " frame " << frame << " channels " << channels
                  << " start " << start << " single " << single << " divide " << divide;
}

// Integer reflection coefficients and inputs from zero states: nothing rounds. The moving-average
// lattice is the FIR of its step-up polynomial A_K, where A_i = A_(i-1) + k_i z^-1 B_(i-1) and
// B_i = conj(k_i) A_(i-1) + z^-1 B_(i-1); the autoregressive lattice undoes it.
TYPED_TEST(AllPoleLatticeKernels, LatticesMatchStepUpPolynomialAndInvertEachOther) {
  using Co = TypeParam;
  using In = typename Co::In;
  using Coef = typename Co::Coef;
  using Out = typename Co::Out;
  std::mt19937 gen(17);
  std::uniform_int_distribution<int> small(-2, 2);
  auto pick = [&]<class X>(X*) {
    if constexpr (isComplex<X>) return elem<X>(small(gen), small(gen));
    else return elem<X>(small(gen));
  };
  for (int stages = 1; stages <= 4; ++stages) {
    const int frame = 5, channels = 2;
    std::vector<Coef> k(stages);
    std::vector<In> x(frame * channels);
    for (auto& v : k) v = pick(static_cast<Coef*>(nullptr));
    for (auto& v : x) v = pick(static_cast<In*>(nullptr));

    std::vector<Out> polyA{elem<Out>(1)}, polyB{elem<Out>(1)};
    for (int i = 0; i < stages; ++i) {
      std::vector<Out> nextA(i + 2, zeroOf<Out>()), nextB(i + 2, zeroOf<Out>());
      for (int n = 0; n <= i; ++n) {
        nextA[n] = nextA[n] + polyA[n];
        nextA[n + 1] = nextA[n + 1] + productScaled(polyB[n], k[i]);
        nextB[n] = nextB[n] + productScaled(polyA[n], conjugateOf(k[i]));
        nextB[n + 1] = nextB[n + 1] + polyB[n];
      }
      polyA = nextA;
      polyB = nextB;
    }
    std::vector<Out> fir(x.size(), zeroOf<Out>());
    for (int c = 0; c < channels; ++c)
      for (int j = 0; j < frame; ++j)
        for (int n = 0; n <= stages && n <= j; ++n)
          fir[c * frame + j] = fir[c * frame + j] + productScaled(widen<Out>(x[c * frame + j - n]), polyA[n]);

    std::vector<Out> states(stages * channels, zeroOf<Out>()), y(x.size());
    FirKernelArgs ma{x.data(), k.data(), states.data(), y.data(), stages, frame, channels, stages, true, nullptr};
    firKernelTable[16 + Co::tableOffset](ma);
    ASSERT_TRUE(sameValues(fir, y)) << "moving-average lattice, " << stages << " stages";

    if constexpr (std::is_same_v<In, Out>) {
      std::vector<Out> arStates(stages * channels, zeroOf<Out>()), back(x.size());
      AllPoleKernelArgs ar{y.data(), k.data(), arStates.data(), back.data(), stages, frame, channels, stages, true, nullptr};
      allPoleKernelTable[32 + Co::tableOffset](ar);
      ASSERT_TRUE(sameValues(x, back)) << "autoregressive lattice, " << stages << " stages";
    }
  }
}

TEST(AllPoleKernels, DirectFormTwoCoefficientsWalksTheBuffer) {
  const std::vector<double> a{1, 0.5}, x{1, 0};
  std::vector<double> s{4, 0}, y(2);
  std::int32_t idx = 0;
  AllPoleKernelArgs args{x.data(), a.data(), s.data(), y.data(), 2, 2, 1, 1, true, &idx};
  allPoleKernelTable[8](args);  // a0 one
  EXPECT_EQ(y[0], 1 - 4 * 0.5);
  EXPECT_EQ(y[1], 0 - y[0] * 0.5);
  EXPECT_EQ(idx, 0);
}

TEST(AllPoleKernels, ComplexEdgeCases) {
  using C = Complex<double>;
  // Real input, complex coefficients, zero states: (x, +0) before the division.
  {
    const std::vector<C> a{{1, 0}, {3, 4}};
    const double x = 2;
    std::vector<C> s(2, C{0, 0}), y(1);
    std::int32_t idx = 0;
    AllPoleKernelArgs args{&x, a.data(), s.data(), y.data(), 2, 1, 1, 1, true, &idx};
    allPoleKernelTable[8 + 1](args);
    EXPECT_TRUE(sameBits(y[0], C{2, 0}));
  }
  // Complex input, real coefficient, state (1, inf): the real part meets inf * +0, a NaN.
  {
    const std::vector<double> a{1, 2};
    const C x{0, 0};
    std::vector<C> s{{1, INFINITY}, {0, 0}}, y(1);
    std::int32_t idx = 0;
    AllPoleKernelArgs args{&x, a.data(), s.data(), y.data(), 2, 1, 1, 1, true, &idx};
    allPoleKernelTable[8 + 2](args);
    EXPECT_TRUE(std::isnan(y[0].re));
    EXPECT_EQ(y[0].im, -INFINITY);
  }
  // Dividing members: (2, 0) / (0, 2) = (0, -1); a0 = (0, 0) gives (NaN, NaN) in output and state.
  for (int g : {0, 2}) {
    const C x{2, 0};
    for (auto [a0, expected] : {std::pair{C{0, 2}, C{0, -1}}, std::pair{C{0, 0}, C{NAN, NAN}}}) {
      const std::vector<C> a{a0};
      std::vector<C> s(1, C{0, 0}), y(1);
      std::int32_t idx = 0;
      AllPoleKernelArgs args{&x, a.data(), s.data(), y.data(), 1, 1, 1, 0, true, &idx};
      allPoleKernelTable[8 * g + 3](args);
      EXPECT_TRUE(sameBits(y[0], expected)) << "group " << g << ": " << show(y[0]);
      if (g == 0) {
        EXPECT_TRUE(sameBits(s[0], expected));
      }
    }
  }
  EXPECT_TRUE(sameBits(complexDivide(C{5, 7}, C{INFINITY, 1}), C{0, 0}));
}

TEST(AllPoleKernels, TransposedFormEdgeCases) {
  // One coefficient: y = x + s[0] (the zero element), nothing changes.
  {
    double x = 3, a = 1, s = 0, y = 0;
    AllPoleKernelArgs args{&x, &a, &s, &y, 1, 1, 1, 0, true, nullptr};
    allPoleKernelTable[24](args);
    EXPECT_EQ(y, 3);
    EXPECT_EQ(s, 0);
  }
  // Per-sample sets: sample j divides by a0 of set j, for every channel; the update uses y.
  {
    const std::vector<double> a{2, 1, 4, 0}, x{8, 8, 16, 16};
    std::vector<double> s(4, 0.0), y(4);
    AllPoleKernelArgs args{x.data(), a.data(), s.data(), y.data(), 2, 2, 2, 1, false, nullptr};
    allPoleKernelTable[16](args);
    EXPECT_EQ(y, (std::vector<double>{4, (8 - 4) / 4.0, 8, (16 - 8) / 4.0}));
  }
}

TEST(LatticeKernels, EdgeCases) {
  // Moving-average lattice, K = 1, k1 = 0.5: inputs 1, 0 give 1, 0.5; s[0] takes the input.
  {
    const std::vector<double> k{0.5}, x{1, 0};
    std::vector<double> s{0}, y(2);
    FirKernelArgs args{x.data(), k.data(), s.data(), y.data(), 1, 2, 1, 1, true, nullptr};
    firKernelTable[16](args);
    EXPECT_EQ(y, (std::vector<double>{1, 0.5}));
    EXPECT_EQ(s[0], 0);
  }
  // K = 2, input 1: output 1, s[0] = 1, s[1] = k1.
  {
    const std::vector<double> k{0.25, 0.75};
    const double x = 1;
    std::vector<double> s{0, 0}, y(1);
    FirKernelArgs args{&x, k.data(), s.data(), y.data(), 2, 1, 1, 2, true, nullptr};
    firKernelTable[16](args);
    EXPECT_EQ(y[0], 1);
    EXPECT_EQ(s, (std::vector<double>{1, 0.25}));
  }
  // Autoregressive lattice, K = 1, k1 = 0.5: inputs 1, 0 give 1, -0.5.
  {
    const std::vector<double> k{0.5}, x{1, 0};
    std::vector<double> s{0}, y(2);
    AllPoleKernelArgs args{x.data(), k.data(), s.data(), y.data(), 1, 2, 1, 1, true, nullptr};
    allPoleKernelTable[32](args);
    EXPECT_EQ(y, (std::vector<double>{1, -0.5}));
  }
  // Real input, complex coefficients: the state written at stage 1 is (x, +0).
  {
    using C = Complex<double>;
    const std::vector<C> k{{0.5, 0.5}};
    const double x = -3;
    std::vector<C> s{{1, 1}}, y(1);
    FirKernelArgs args{&x, k.data(), s.data(), y.data(), 1, 1, 1, 1, true, nullptr};
    firKernelTable[17](args);
    EXPECT_TRUE(sameBits(s[0], C{-3, 0}));
  }
  // Autoregressive lattice, complex input, real coefficient, state (1, inf): Re F is NaN.
  {
    using C = Complex<double>;
    const std::vector<double> k{2};
    const C x{0, 0};
    std::vector<C> s{{1, INFINITY}}, y(1);
    AllPoleKernelArgs args{&x, k.data(), s.data(), y.data(), 1, 1, 1, 1, true, nullptr};
    allPoleKernelTable[34](args);
    EXPECT_TRUE(std::isnan(y[0].re));
    EXPECT_EQ(y[0].im, -INFINITY);
  }
  // Per-sample sets: sample j of every channel uses set j.
  {
    const std::vector<double> k{0.5, 0.25}, x{1, 1, 2, 2};
    std::vector<double> s{0, 0}, y(4);
    FirKernelArgs args{x.data(), k.data(), s.data(), y.data(), 1, 2, 2, 1, false, nullptr};
    firKernelTable[16](args);
    EXPECT_EQ(y, (std::vector<double>{1, 1 + 0.25, 2, 2 + 0.5}));
  }
}

TEST(AllPoleKernelTable, PositionsFollowGroupAndTypes) {
  EXPECT_EQ(allPoleKernelTable[8], (&AllPoleDFKernel<double, false, false, false>::run));
  EXPECT_EQ(allPoleKernelTable[16 + 7], (&AllPoleTDFKernel<float, true, true, true>::run));
  EXPECT_EQ(allPoleKernelTable[32 + 5], (&AllPoleLatticeKernel<float, false, true>::run));
}

}  // namespace
}  // namespace digitalfilter::kernels::testing
