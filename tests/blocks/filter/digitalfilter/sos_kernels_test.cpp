// Second-order-section kernels in the four forms: agreement where nothing rounds, channel and state
// layout, and the edge cases of the written contract (gains, +0 products, empty calls).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kernel_test_support.h"
#include "kernels/kernel_tables.h"

namespace digitalfilter::kernels::testing {
namespace {

enum Structure { DF1 = 0, DF1T = 1, DF2 = 2, DF2T = 3 };

template <class Out, class In, class Coef>
void runSos(Structure st, int position, const std::vector<In>& x, const std::vector<Coef>& coeffs,
            const std::vector<Coef>& gains, std::vector<Out>& states0, std::vector<Out>& states1,
            std::vector<Out>& y, int frame, int channels) {
  SosKernelArgs a{x.data(), coeffs.data(), gains.data(), states0.data(),
                  st <= DF1T ? states1.data() : nullptr, y.data(),
                  static_cast<int>(gains.size()) - 1, frame, channels};
  sosKernelTables[st][position](a);
}

template <class Co>
class SosKernels : public ::testing::Test {};
TYPED_TEST_SUITE(SosKernels, AllCombos, ComboNames);

// Small integer coefficients and inputs, unit gains of +-1, zero states, a few samples: exact, so
// the four forms must give the same values.
TYPED_TEST(SosKernels, AllFormsAgreeWhereNothingRounds) {
  using Co = TypeParam;
  using In = typename Co::In;
  using Coef = typename Co::Coef;
  using Out = typename Co::Out;
  std::mt19937 gen(9);
  std::uniform_int_distribution<int> small(-2, 2);
  auto pick = [&]<class X>(X*) {
    if constexpr (isComplex<X>) return elem<X>(small(gen), small(gen));
    else return elem<X>(small(gen));
  };
  for (int sections = 0; sections <= 3; ++sections) {
    const int frame = 5, channels = 3;
    std::vector<In> x(frame * channels);
    std::vector<Coef> coeffs(5 * sections), gains(sections + 1);
    for (auto& v : x) v = pick(static_cast<In*>(nullptr));
    for (auto& v : coeffs) v = pick(static_cast<Coef*>(nullptr));
    for (auto& g : gains) g = elem<Coef>(small(gen) < 0 ? -1 : 1);
    std::vector<Out> reference;
    for (Structure st : {DF1, DF1T, DF2, DF2T}) {
      std::vector<Out> s0(2 * sections * channels, zeroOf<Out>()), s1 = s0, y(x.size());
      runSos(st, Co::factoryPosition, x, coeffs, gains, s0, s1, y, frame, channels);
      if (reference.empty()) reference = y;
      ASSERT_TRUE(sameValues(reference, y)) << "structure " << st << " sections " << sections;
    }
  }
}

TEST(SosKernels, PassThroughSectionAppliesBothGainsAndShiftsDF1States) {
  const std::vector<double> coeffs{1, 0, 0, 0, 0}, gains{2, 3}, x{1, -2, 5};
  for (Structure st : {DF1, DF1T, DF2, DF2T}) {
    std::vector<double> s0(2, 0.0), s1(2, 0.0), y(3);
    runSos(st, 4, x, coeffs, gains, s0, s1, y, 3, 1);
    EXPECT_EQ(y, (std::vector<double>{6, -12, 30})) << "structure " << st;
    if (st == DF1) {
      EXPECT_EQ(s0, (std::vector<double>{10, -4}));  // section inputs g0 * x, most recent first
      EXPECT_EQ(s1, (std::vector<double>{10, -4}));  // section outputs before scaling
    }
  }
}

TEST(SosKernels, ImpulseThroughTransposedDirectFormII) {
  const std::vector<double> gains{1, 1}, x{1, 0, 0, 0};
  for (auto [a1, second] : {std::pair{0.0, 2.0}, std::pair{-0.5, 2.5}}) {
    const std::vector<double> coeffs{1, 2, 3, a1, 0};
    std::vector<double> s0(2, 0.0), s1, y(4);
    runSos(DF2T, 4, x, coeffs, gains, s0, s1, y, 4, 1);
    EXPECT_EQ(y[0], 1);
    EXPECT_EQ(y[1], second);
    if (a1 == 0.0) {
      EXPECT_EQ(y, (std::vector<double>{1, 2, 3, 0}));
    }
  }
}

TEST(SosKernels, ChannelsUseTheirOwnSamplesAndStatePairs) {
  // Two sections, two channels of three samples: channel 1's states start at element 2 * S.
  const std::vector<double> coeffs{1, 1, 0, 0, 0, 1, 0, 0, 0, 0}, gains{1, 1, 1};
  const std::vector<double> x{1, 2, 3, 10, 20, 30};
  for (Structure st : {DF1, DF1T, DF2, DF2T}) {
    std::vector<double> s0(8, 0.0), s1(8, 0.0), y(6);
    runSos(st, 4, x, coeffs, gains, s0, s1, y, 3, 2);
    EXPECT_EQ(y, (std::vector<double>{1, 3, 5, 10, 30, 50})) << "structure " << st;
    if (st == DF2) {
      EXPECT_EQ(s0, (std::vector<double>{3, 2, 5, 3, 30, 20, 50, 30}));
    }
  }
}

TEST(SosKernels, EmptyCallsWriteNothing) {
  const std::vector<double> coeffs{1, 1, 1, 1, 1}, gains{1, 1}, x{1, 2};
  for (auto [frame, channels] : {std::pair{0, 1}, std::pair{2, 0}}) {
    for (Structure st : {DF1, DF1T, DF2, DF2T}) {
      std::vector<double> s0{4, 5}, s1{6, 7}, y{-1, -1};
      runSos(st, 4, x, coeffs, gains, s0, s1, y, frame, channels);
      EXPECT_EQ(y, (std::vector<double>{-1, -1}));
      EXPECT_EQ(s0, (std::vector<double>{4, 5}));
      EXPECT_EQ(s1, (std::vector<double>{6, 7}));
    }
  }
}

TEST(SosKernels, RealInputMeetsComplexGainAsPlusZeroPair) {
  // Position 5, no sections: g0 = (inf, 1) times (2, +0) has the imaginary part 2 * 1 + 0 * inf,
  // a NaN (a part-by-part scaling would give 2).
  using C = Complex<double>;
  const std::vector<C> coeffs, gains{{INFINITY, 1}};
  const std::vector<double> x{2};
  std::vector<C> s0, s1, y(1);
  runSos(DF2T, 5, x, coeffs, gains, s0, s1, y, 1, 1);
  EXPECT_EQ(y[0].re, INFINITY);
  EXPECT_TRUE(std::isnan(y[0].im));
}

TEST(SosKernels, RealCoefficientMeetsComplexStateAsPlusZeroPair) {
  // Position 6, DF1: input state z0 = (1, inf) and b1 = 1: (1, inf) x (1, +0) has the real part
  // 1 - inf * 0, a NaN; the gain 2 then scales each part alone, so the imaginary part stays inf.
  using C = Complex<double>;
  const std::vector<double> coeffs{0, 1, 0, 0, 0}, gains{1, 2};
  const std::vector<C> x{{0, 0}};
  std::vector<C> s0{{1, INFINITY}, {0, 0}}, s1(2, C{0, 0}), y(1);
  runSos(DF1, 6, x, coeffs, gains, s0, s1, y, 1, 1);
  EXPECT_TRUE(std::isnan(y[0].re));
  EXPECT_EQ(y[0].im, INFINITY);
}

TEST(SosKernelTables, PositionsFollowFactoryOrder) {
  EXPECT_EQ(sosKernelTables[DF1][5], (&SosDF1FastKernel<double, false, true>::run));
  EXPECT_EQ(sosKernelTables[DF2T][2], (&SosDF2TFastKernel<float, true, false>::run));
  EXPECT_EQ(sosKernelTables[DF1T][0], (&SosDF1TFastKernel<float, false, false>::run));
  EXPECT_EQ(sosKernelTables[DF2][7], (&SosDF2FastKernel<double, true, true>::run));
}

}  // namespace
}  // namespace digitalfilter::kernels::testing
