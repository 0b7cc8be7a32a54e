// Symmetric and antisymmetric FIR kernels: a history-based reference of the folded sums in the
// written order, the kernel choice, and the edge cases of the written contract.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kernel_test_support.h"
#include "kernels/kernel_tables.h"

namespace digitalfilter::kernels::testing {
namespace {

template <class Co>
typename Co::Out symProduct(typename Co::In t, typename Co::Coef h) {
  if constexpr (!Co::inputComplex && Co::coeffsComplex) {
    return productPromoted(t, h);
  } else {
    return productScaled(t, h);
  }
}

template <class Co>
::testing::AssertionResult checkFolded(int n, bool antisymmetric, int frame, int channels, int start,
                                       std::mt19937& gen) {
  using In = typename Co::In;
  using Coef = typename Co::Coef;
  using Out = typename Co::Out;
  const int order = n - 1;
  const auto x = randomValues<In>(static_cast<std::size_t>(channels) * frame, gen);
  const auto h = randomValues<Coef>(n, gen);
  const auto old = randomValues<In>(static_cast<std::size_t>(channels) * std::max(order, 1), gen);
  auto s = old;
  std::vector<Out> y(x.size());
  std::int32_t idx = start;
  FirSymKernelArgs args{x.data(), h.data(), s.data(), y.data(), frame, channels, order, &idx};
  firSymKernelFor(n, antisymmetric ? 4 : 3, Co::factoryPosition)(args);

  auto fold = [&](In a, In b) { return antisymmetric ? a - b : a + b; };
  auto expectedStates = old;
  std::vector<Out> expected(x.size());
  const int pairs = n / 2;
  for (int c = 0; c < channels; ++c) {
    const In* xc = x.data() + static_cast<std::size_t>(c) * frame;
    const In* sc = old.data() + static_cast<std::size_t>(c) * order;
    // Input m samples before sample j.
    auto past = [&](int j, int m) { return j - m >= 0 ? xc[j - m] : sc[(start + (m - j) - 1) % order]; };
    for (int j = 0; j < frame; ++j) {
      Out acc;
      if (n == 1) {
        acc = symProduct<Co>(xc[j], h[0]);
      } else {
        acc = symProduct<Co>(fold(xc[j], past(j, order)), h[0]);
        for (int k = 1; k < pairs; ++k) acc = symProduct<Co>(fold(past(j, k), past(j, order - k)), h[k]) + acc;
        if (n % 2 == 1) acc = symProduct<Co>(past(j, pairs), h[pairs]) + acc;
      }
      expected[c * frame + j] = acc;
    }
    if (n > 1 && frame > 0) {
      const int end = ((start - frame) % order + order) % order;
      for (int m = 1; m <= order; ++m) expectedStates[c * order + (end + m - 1) % order] = past(frame, m);
    }
  }
  const int end = n > 1 && channels > 0 ? ((start - frame) % order + order) % order : start;
  if (idx != end) return ::testing::AssertionFailure() << "index " << idx << ", expected " << end;
  if (auto r = sameBuffers(expected, y); !r) return r << " (outputs)";
  if (auto r = sameBuffers(expectedStates, s); !r) return r << " (states)";
  return ::testing::AssertionSuccess();
}

template <class Co>
class FirSymKernels : public ::testing::Test {};
TYPED_TEST_SUITE(FirSymKernels, AllCombos, ComboNames);

TYPED_TEST(FirSymKernels, FoldedSumsMatchWrittenOrderOverSmallSizes) {
  std::mt19937 gen(19);
  for (int n = 1; n <= 8; ++n)
    for (bool anti : {false, true})
      for (int frame : {0, 1, 2, 5, 11})
        for (int channels : {0, 1, 3})
          for (int start = 0; start < std::max(n - 1, 1); ++start)
            ASSERT_TRUE(checkFolded<TypeParam>(n, anti, frame, channels, start, gen))
                << "N " << n << " antisymmetric " << anti << " frame " << frame << " channels "
                << channels << " start " << start;
}

TEST(FirSymKernels, KernelChoiceByLengthAndStructure) {
  EXPECT_EQ(firSymKindFor(1, 3), FirSymKind::gain);
  EXPECT_EQ(firSymKindFor(1, 4), FirSymKind::gain);
  EXPECT_EQ(firSymKindFor(4, 3), FirSymKind::symmetricEven);
  EXPECT_EQ(firSymKindFor(5, 3), FirSymKind::symmetricOdd);
  EXPECT_EQ(firSymKindFor(5, 4), FirSymKind::antisymmetricOdd);
  EXPECT_EQ(firSymKindFor(6, 4), FirSymKind::antisymmetricEven);
  EXPECT_EQ(firSymKernelFor(5, 4, 4), (&FirAntisymOddKernel<double, false, false>::run));
  EXPECT_EQ(firSymKernelFor(4, 3, 2), (&FirSymEvenKernel<float, true, false>::run));
}

TEST(FirSymKernels, ThreeCoefficientsNeverReadTheLast) {
  // (x[n] +- x[n-2]) * h0 + x[n-1] * h1; h2 is not read (NaN would show).
  const std::vector<double> h{2, 3, NAN};
  for (auto [code, expected] : {std::pair{3, (5 + 1) * 2 + 7 * 3.0}, std::pair{4, (5 - 1) * 2 + 7 * 3.0}}) {
    std::vector<double> s{7, 1};  // x[n-1] = 7, x[n-2] = 1 at position 0
    const double x = 5;
    double y = 0;
    std::int32_t idx = 0;
    FirSymKernelArgs args{&x, h.data(), s.data(), &y, 1, 1, 2, &idx};
    firSymKernelFor(3, code, 4)(args);
    EXPECT_EQ(y, expected);
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(s, (std::vector<double>{7, 5}));
  }
}

TEST(FirSymKernels, RealInputComplexCoefficientUsesPlusZeroImaginaryTapSum) {
  using C = Complex<double>;
  const std::vector<C> h{{1, INFINITY}, {0, 0}};
  std::vector<double> s{1};
  const double x = 1;
  C y{};
  std::int32_t idx = 0;
  FirSymKernelArgs args{&x, h.data(), s.data(), &y, 1, 1, 1, &idx};
  firSymKernelFor(2, 3, 5)(args);
  EXPECT_TRUE(std::isnan(y.re));  // 2 * 1 - (+0) * inf
  EXPECT_EQ(y.im, INFINITY);
  EXPECT_EQ(s[0], 1);  // states stay real
}

}  // namespace
}  // namespace digitalfilter::kernels::testing
