// Direct-form and transposed FIR kernels: a history-based reference in the written order over
// small and larger sizes, the edge cases of the written contract, and the kernel table.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "kernel_test_support.h"
#include "kernels/kernel_tables.h"

namespace digitalfilter::kernels::testing {
namespace {

struct FirCase {
  int order;
  int frame;
  int channels;
  int startIdx;
  bool singleCoeffSet;
};

// Runs `kernel` as a direct-form FIR and compares outputs, states and index with a reference that
// keeps each channel's past inputs in time order: y[j] = ((+0 + x[j]*h0) + x[j-1]*h1) + ...
template <class Co>
::testing::AssertionResult checkDirectForm(FirKernel kernel, const FirCase& k, std::mt19937& gen) {
  using In = typename Co::In;
  using Coef = typename Co::Coef;
  using Out = typename Co::Out;
  const int n = k.order + 1;
  const int sets = k.singleCoeffSet ? 1 : k.frame;
  const auto x = randomValues<In>(static_cast<std::size_t>(k.channels) * k.frame, gen);
  const auto h = randomValues<Coef>(static_cast<std::size_t>(sets) * n, gen);
  const auto s0 = randomValues<In>(static_cast<std::size_t>(k.channels) * n, gen);
  std::vector<In> s = s0;
  std::vector<Out> y(x.size());
  std::int32_t idx = k.startIdx;
  FirKernelArgs args{x.data(), h.data(), s.data(), y.data(), n, k.frame, k.channels, k.order,
                     k.singleCoeffSet, &idx};
  kernel(args);

  std::vector<In> expectedStates = s0;
  std::vector<Out> expected(x.size());
  int endIdx = k.startIdx;
  if (k.channels > 0 && k.order > 0) endIdx = ((k.startIdx - k.frame) % k.order + k.order) % k.order;
  for (int c = 0; c < k.channels; ++c) {
    const In* old = s0.data() + static_cast<std::size_t>(c) * n;
    In* fresh = expectedStates.data() + static_cast<std::size_t>(c) * n;
    const In* xc = x.data() + static_cast<std::size_t>(c) * k.frame;
    // Input m samples before sample j (m >= 1 reaches into the stored past).
    auto past = [&](int j, int m) {
      return j - m >= 0 ? xc[j - m] : old[(k.startIdx + (m - j) - 1) % k.order];
    };
    for (int j = 0; j < k.frame; ++j) {
      const Coef* hj = h.data() + static_cast<std::size_t>(k.singleCoeffSet ? 0 : j) * n;
      Out acc = zeroOf<Out>() + productScaled(xc[j], hj[0]);
      for (int m = 1; m <= k.order; ++m) acc = acc + productScaled(past(j, m), hj[m]);
      expected[static_cast<std::size_t>(c) * k.frame + j] = acc;
    }
    if (k.order == 0) {
      if (k.frame > 0) fresh[0] = xc[k.frame - 1];
    } else if (k.frame > 0) {
      for (int m = 1; m <= k.order; ++m) fresh[(endIdx + m - 1) % k.order] = past(k.frame, m);
    }
  }
  if (idx != endIdx) return ::testing::AssertionFailure() << "index " << idx << ", expected " << endIdx;
  auto outputs = sameBuffers(expected, y);
  if (!outputs) return outputs << " (outputs)";
  auto states = sameBuffers(expectedStates, s);
  if (!states) return states << " (states)";
  return ::testing::AssertionSuccess();
}

template <class Co>
class FirKernels : public ::testing::Test {};
TYPED_TEST_SUITE(FirKernels, AllCombos, ComboNames);

TYPED_TEST(FirKernels, DirectFormMatchesWrittenOrderOverSmallSizes) {
  using Co = TypeParam;
  const FirKernel kernel = firKernelTable[Co::tableOffset];
  std::mt19937 gen(7);
  for (int order = 0; order <= 5; ++order)
    for (int frame = 0; frame <= 6; ++frame)
      for (int channels = 0; channels <= 3; ++channels)
        for (int start = 0; start < std::max(order, 1); ++start)
          for (bool single : {true, false}) {
            const FirCase k{order, frame, channels, start, single};
            ASSERT_TRUE(checkDirectForm<Co>(kernel, k, gen))
                << "order " << order << " frame " << frame << " channels " << channels
                << " start " << start << " singleCoeffSet " << single;
          }
}

// Sizes beyond the vector blocks of the fast path: bodies, tails and heads longer than a frame.
TYPED_TEST(FirKernels, DirectFormMatchesWrittenOrderOverLargerSizes) {
  using Co = TypeParam;
  const FirKernel kernel = firKernelTable[Co::tableOffset];
  std::mt19937 gen(11);
  for (int order : {7, 15, 16, 31, 63, 64, 130, 700})
    for (int frame : {1, 9, 16, 33, 64, 100, 257, 1000})
      for (int channels : {1, 3})
        for (int start : {0, order / 2, order - 1}) {
          const FirCase k{order, frame, channels, start, true};
          ASSERT_TRUE(checkDirectForm<Co>(kernel, k, gen))
              << "order " << order << " frame " << frame << " channels " << channels << " start "
              << start;
        }
}

TEST(FirDirectForm, FirstTermStartsAtPositiveZero) {
  double x = -0.0, h = 1.0, s = 5.0, y = 1.0;
  std::int32_t idx = 0;
  FirKernelArgs a{&x, &h, &s, &y, 1, 1, 1, 0, true, &idx};
  firKernelTable[0](a);
  EXPECT_TRUE(sameBits(y, 0.0));
  EXPECT_TRUE(sameBits(s, -0.0));  // the only state element takes x without being read
  EXPECT_EQ(idx, 0);
}

TEST(FirDirectForm, ThreeTapsReadTheBufferFromTheStoredIndex) {
  const std::vector<double> h{1, 10, 100};
  std::vector<double> s{2, 3, 0};  // x[-1] = 2, x[-2] = 3
  const std::vector<double> x{4, 5};
  std::vector<double> y(2);
  std::int32_t idx = 0;
  FirKernelArgs a{x.data(), h.data(), s.data(), y.data(), 3, 2, 1, 2, true, &idx};
  firKernelTable[0](a);
  EXPECT_EQ(y[0], 4 + 20 + 300);
  EXPECT_EQ(y[1], 5 + 40 + 200);
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(s, (std::vector<double>{5, 4, 0}));
}

TEST(FirDirectForm, EmptyCallsLeaveStatesAndIndex) {
  std::vector<double> h{1, 2, 3}, s{1, 2, 3, 4, 5, 6}, x{7, 8}, y{-1, -1};
  for (auto [frame, channels] : {std::pair{0, 2}, std::pair{2, 0}}) {
    std::int32_t idx = 1;
    FirKernelArgs a{x.data(), h.data(), s.data(), y.data(), 3, frame, channels, 2, true, &idx};
    firKernelTable[0](a);
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(s, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(y, (std::vector<double>{-1, -1}));
  }
}

TEST(FirTransposed, OneCoefficientAddsTheZeroElement) {
  double x = -0.0, h = 3.0, s = 0.0, y = 1.0;
  FirKernelArgs a{&x, &h, &s, &y, 1, 1, 1, 0, true, nullptr};
  firKernelTable[8](a);
  EXPECT_TRUE(sameBits(y, 0.0));  // -0 * 3 + 0 = +0
  EXPECT_TRUE(sameBits(s, 0.0));
}

TEST(FirTransposed, PartialSumsFollowTheWrittenUpdate) {
  // Integer values: every operation is exact, so the results are the convolution.
  const std::vector<double> h{1, 2, 3};
  std::vector<double> s{0, 0, 0, 0, 0, 0};
  const std::vector<double> x{1, 0, 0, 2, 1, 1};  // two channels of three samples
  std::vector<double> y(6);
  FirKernelArgs a{x.data(), h.data(), s.data(), y.data(), 3, 3, 2, 2, true, nullptr};
  firKernelTable[8](a);
  EXPECT_EQ(y, (std::vector<double>{1, 2, 3, 2, 5, 9}));
  // Channel 1 after inputs 2, 1, 1: s0 = 1*2 + 1*3 = 5, s1 = 1*3 = 3, the last element stays 0.
  EXPECT_EQ(s, (std::vector<double>{0, 0, 0, 5, 3, 0}));
}

TEST(FirTransposed, PerSampleSetsRestartForEveryChannel) {
  // Frame of 2, sets (h0, h1) = (1, 2) for sample 0 and (10, 20) for sample 1:
  // y0 = x0, y1 = 10 x1 + 2 x0 (the partial sum holds the product formed with set 0).
  const std::vector<double> h{1, 2, 10, 20};
  std::vector<double> s(4, 0.0);
  const std::vector<double> x{3, 4, 5, 6};
  std::vector<double> y(4);
  FirKernelArgs a{x.data(), h.data(), s.data(), y.data(), 2, 2, 2, 1, false, nullptr};
  firKernelTable[8](a);
  EXPECT_EQ(y, (std::vector<double>{3, 46, 5, 70}));
}

TEST(FirTransposed, RealInputComplexCoefficientsScalePartByPart) {
  const double inf = std::numeric_limits<double>::infinity();
  const double x = 2;
  const Complex<double> h{inf, 1};
  Complex<double> s{0, 0}, y{};
  FirKernelArgs a{&x, &h, &s, &y, 1, 1, 1, 0, true, nullptr};
  firKernelTable[9](a);
  EXPECT_EQ(y.re, inf);  // part by part: no +0 product to turn the infinity into NaN
  EXPECT_EQ(y.im, 2);
}

TEST(FirKernelTable, PositionsFollowFormPrecisionAndComplexity) {
  EXPECT_EQ(firKernelTable[0], (&FirDFFastKernel<double, false, false>::run));
  EXPECT_EQ(firKernelTable[1], (&FirDFFastKernel<double, false, true>::run));
  EXPECT_EQ(firKernelTable[6], (&FirDFFastKernel<float, true, false>::run));
  EXPECT_EQ(firKernelTable[8 + 2], (&FirTDFKernel<double, true, false>::run));
  EXPECT_EQ(firKernelTable[8 + 7], (&FirTDFKernel<float, true, true>::run));
  EXPECT_EQ(firKernelTable[16 + 5], (&FirLatticeKernel<float, false, true>::run));
}

}  // namespace
}  // namespace digitalfilter::kernels::testing
