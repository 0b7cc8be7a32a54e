// The floating-point biquad kernels against a naive written-order reference, bit for bit, in all
// four structures and eight type sets; frame-split invariance; sample steps against frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "biquad_harness.h"
#include "random_setup.h"
#include "reference_cascade.h"

namespace biquad::test {
namespace {

template <class T>
class BiquadKernels : public ::testing::Test {};
using TypeSetIndices =
    ::testing::Types<std::integral_constant<int, 0>, std::integral_constant<int, 1>, std::integral_constant<int, 2>,
                     std::integral_constant<int, 3>, std::integral_constant<int, 4>, std::integral_constant<int, 5>,
                     std::integral_constant<int, 6>, std::integral_constant<int, 7>>;
TYPED_TEST_SUITE(BiquadKernels, TypeSetIndices);

constexpr Gating kAllGatings[] = {Gating::All, Gating::ByFlags, Gating::NoneNoFlags};
// Channel counts that exercise every block width of the channel walk (up to 8 lanes and their
// halves); 131 samples cross a tile boundary; 5 sections run as a first, a middle and a last group.
constexpr int kSections[] = {0, 1, 2, 3, 5};
constexpr int kChannels[] = {0, 1, 2, 3, 7, 16, 31};
constexpr int kLengths[] = {0, 1, 2, 5, 131};

std::string where(Form f, int M, int C, int L, Gating g) {
  return std::string(formName(f)) + " M=" + std::to_string(M) + " C=" + std::to_string(C) +
         " L=" + std::to_string(L) + " gating=" + std::to_string(int(g));
}

TYPED_TEST(BiquadKernels, FrameKernelsMatchReferenceBitForBit) {
  constexpr int TS = TypeParam::value;
  using S = CascadeSetup<TS>;
  std::uint64_t seed = 1;
  for (FrameVectors vectors : kAllFrameVectors)
  for (Form form : kAllForms)
    for (int M : kSections)
      for (int C : kChannels)
        for (int L : kLengths)
          for (Gating g : kAllGatings) {
            FrameVectorsScope scope(vectors);
            SCOPED_TRACE(where(form, M, C, L, g) + " " + frameVectorsName(vectors));
            S kernel = randomSetup<TS>(form, true, M, C, g, ++seed);
            S reference = kernel;
            std::mt19937_64 rng(seed);
            // Two frames, so the states carried from the first are used by the second.
            for (int frame = 0; frame < 2; ++frame) {
              const auto x = randomVector<typename S::In>(rng, std::size_t(L) * C);
              const typename S::Out sentinel = randomValue<typename S::Out>(rng, 7.0, 8.0);
              std::vector<typename S::Out> y(x.size(), sentinel), yRef(x.size(), sentinel);
              KernelRunner<TS>(kernel).outputs(x.data(), y.data(), L);
              KernelRunner<TS>(kernel).update();  // frame based: does nothing
              ReferenceCascade<TS>(reference).frame(x.data(), yRef.data(), L);
              ASSERT_TRUE(sameBits(y, yRef)) << "frame " << frame;
              ASSERT_TRUE(sameBits(kernel.firstStates, reference.firstStates)) << "frame " << frame;
              ASSERT_TRUE(sameBits(kernel.secondStates, reference.secondStates)) << "frame " << frame;
            }
          }
}

TYPED_TEST(BiquadKernels, SampleKernelsMatchReferenceAndOnlyUpdateAdvancesStates) {
  constexpr int TS = TypeParam::value;
  using S = CascadeSetup<TS>;
  std::uint64_t seed = 1000;
  for (Form form : kAllForms)
    for (int M : kSections)
      for (int C : kChannels)
        for (Gating g : kAllGatings) {
          SCOPED_TRACE(where(form, M, C, 1, g));
          S kernel = randomSetup<TS>(form, false, M, C, g, ++seed);
          S reference = kernel;
          std::mt19937_64 rng(seed);
          for (int step = 0; step < 3; ++step) {
            const auto x = randomVector<typename S::In>(rng, std::size_t(C));
            std::vector<typename S::Out> y(x.size()), yAgain(x.size()), yRef(x.size());
            const auto statesBefore = kernel.firstStates;
            const auto poleStatesBefore = kernel.secondStates;
            KernelRunner<TS> run(kernel);
            run.outputs(x.data(), y.data(), 1);
            run.outputs(x.data(), yAgain.data(), 1);
            ASSERT_TRUE(sameBits(y, yAgain)) << "outputs twice, step " << step;
            ASSERT_TRUE(sameBits(kernel.firstStates, statesBefore)) << "outputs changed states, step " << step;
            ASSERT_TRUE(sameBits(kernel.secondStates, poleStatesBefore)) << "outputs changed states, step " << step;

            ReferenceCascade<TS> ref(reference);
            ref.sampleOutputs(x.data(), yRef.data());
            ASSERT_TRUE(sameBits(y, yRef)) << "step " << step;
            ASSERT_TRUE(sameBits(kernel.temps[0], reference.temps[0])) << "step " << step;
            ASSERT_TRUE(sameBits(kernel.temps[1], reference.temps[1])) << "step " << step;

            run.update();
            ref.sampleUpdate();
            ASSERT_TRUE(sameBits(kernel.firstStates, reference.firstStates)) << "step " << step;
            ASSERT_TRUE(sameBits(kernel.secondStates, reference.secondStates)) << "step " << step;
          }
        }
}

// Filtering a signal in one frame, in frames of any lengths, or one sample step at a time gives
// the same outputs and states.
TYPED_TEST(BiquadKernels, FrameSplitAndSampleStepsGiveTheSameResult) {
  constexpr int TS = TypeParam::value;
  using S = CascadeSetup<TS>;
  using In = typename S::In;
  using Out = typename S::Out;
  constexpr int M = 3, C = 11, N = 300;
  const int splits[] = {1, 7, 128, 164};  // sums to N
  for (FrameVectors vectors : kAllFrameVectors)
  for (Form form : kAllForms) {
    FrameVectorsScope scope(vectors);
    SCOPED_TRACE(std::string(formName(form)) + " " + frameVectorsName(vectors));
    const S initial = randomSetup<TS>(form, true, M, C, Gating::All, 77);
    std::mt19937_64 rng(78);
    const auto x = randomVector<In>(rng, std::size_t(N) * C);  // channel c, sample n at c*N + n

    S whole = initial;
    std::vector<Out> yWhole(x.size());
    KernelRunner<TS>(whole).outputs(x.data(), yWhole.data(), N);

    S split = initial;
    std::vector<Out> ySplit(x.size());
    int n0 = 0;
    for (int len : splits) {
      std::vector<In> xf(std::size_t(len) * C);
      std::vector<Out> yf(xf.size());
      for (int c = 0; c < C; ++c)
        for (int n = 0; n < len; ++n) xf[std::size_t(c) * len + n] = x[std::size_t(c) * N + n0 + n];
      KernelRunner<TS>(split).outputs(xf.data(), yf.data(), len);
      for (int c = 0; c < C; ++c)
        for (int n = 0; n < len; ++n) ySplit[std::size_t(c) * N + n0 + n] = yf[std::size_t(c) * len + n];
      n0 += len;
    }
    ASSERT_EQ(n0, N);
    EXPECT_TRUE(sameBits(yWhole, ySplit));
    EXPECT_TRUE(sameBits(whole.firstStates, split.firstStates));
    EXPECT_TRUE(sameBits(whole.secondStates, split.secondStates));

    S steps = initial;
    steps.frameBased = false;
    steps.sizeBuffers();
    steps.firstStates = initial.firstStates;
    steps.secondStates = initial.secondStates;
    std::vector<Out> ySteps(x.size());
    for (int n = 0; n < N; ++n) {
      std::vector<In> xs(C);
      std::vector<Out> ys(C);
      for (int c = 0; c < C; ++c) xs[c] = x[std::size_t(c) * N + n];
      KernelRunner<TS> run(steps);
      run.outputs(xs.data(), ys.data(), 1);
      run.update();
      for (int c = 0; c < C; ++c) ySteps[std::size_t(c) * N + n] = ys[c];
    }
    EXPECT_TRUE(sameBits(yWhole, ySteps));
    EXPECT_TRUE(sameBits(whole.firstStates, steps.firstStates));
    EXPECT_TRUE(sameBits(whole.secondStates, steps.secondStates));
  }
}

// A real coefficient times a complex value is the full complex product: (+inf + j0) times b = 2
// has imaginary part 2*0 + 0*inf = NaN. Every structure, frame and sample kernels.
template <int TS>
void expectInfTimesPromotedZeroIsNaN() {
  using S = CascadeSetup<TS>;
  using In = typename S::In;
  using Out = typename S::Out;
  using R = typename S::Scale;
  const R inf = std::numeric_limits<R>::infinity();
  for (Form form : kAllForms)
    for (bool frameBased : {true, false}) {
      SCOPED_TRACE(std::string(formName(form)) + (frameBased ? " frame" : " sample"));
      S s;
      s.form = form;
      s.frameBased = frameBased;
      s.numSections = 1;
      s.numChannels = 1;
      s.num = {R(2), R(0), R(0)};
      s.den = {R(0), R(0)};
      s.gating = Gating::NoneNoFlags;
      s.sizeBuffers();
      const In x{inf, R(0)};
      Out y{};
      KernelRunner<TS>(s).outputs(&x, &y, 1);
      EXPECT_EQ(y.re, inf);
      EXPECT_TRUE(std::isnan(y.im));
    }
}

TEST(BiquadKernelArithmetic, RealCoefficientTimesComplexInfinityHasNaNImaginaryPart) {
  expectInfTimesPromotedZeroIsNaN<2>();
  expectInfTimesPromotedZeroIsNaN<6>();
}

// The last scale value scales the written output, but the pole states of direct form I and the
// stored section outputs keep y before scaling; the zero states keep the scaled section input.
TEST(BiquadKernelArithmetic, ScaleValuesAroundTheStatesOfDirectFormI) {
  CascadeSetup<0> s;
  s.form = Form::DF1;
  s.numSections = 1;
  s.numChannels = 1;
  s.num = {1.0, 0.0, 0.0};
  s.den = {0.0, 0.0};
  s.scaleValues = {2.0, 3.0};
  s.sizeBuffers();
  const double x = 5.0;
  double y = 0;
  KernelRunner<0>(s).outputs(&x, &y, 1);
  EXPECT_EQ(y, 30.0);
  EXPECT_EQ(s.firstStates[0], 10.0);  // z0: scaled input
  EXPECT_EQ(s.secondStates[0], 10.0);  // p0: section output before the last scale value

  s.frameBased = false;
  s.sizeBuffers();
  KernelRunner<0>(s).outputs(&x, &y, 1);
  EXPECT_EQ(y, 30.0);
  EXPECT_EQ(s.temps[0][0], 10.0);
  EXPECT_EQ(s.temps[1][0], 10.0);
}

}  // namespace
}  // namespace biquad::test
