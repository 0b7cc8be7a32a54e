// The parallel channel path of the direct form II transposed frame kernel: when it splits, how
// many channels a task takes, and that it gives the serial result bit for bit.
#include <gtest/gtest.h>

#include <foundation/cpu_info.h>

#include <type_traits>
#include <vector>

#include "biquad_harness.h"
#include "kernels/parallel_channels.h"
#include "random_setup.h"

namespace biquad::test {
namespace {

using foundation::core::system::CpuInfo;

// Forces the processor count for one test and clears it afterwards.
class ForcedProcessors {
 public:
  explicit ForcedProcessors(int n) { CpuInfo::forceProcessorCount(n); }
  ~ForcedProcessors() { CpuInfo::forceProcessorCount(0); }
};

TEST(BiquadChannelsPerTask, IsCeilingOfChannelsOverProcessorsOrZero) {
  struct Case {
    int processors, channels;
    bool frameBased;
    int expected;
  };
  const Case cases[] = {
      {8, 300, true, 38}, {16, 64, true, 4}, {16, 3, true, 1}, {2, 3, true, 2}, {3, 10, true, 4},
      {1, 300, true, 0},   // fewer than two processors: serial
      {8, 1, true, 0},     // one channel
      {8, 0, true, 0},     // no channel
      {8, 300, false, 0},  // sample based
  };
  for (const Case& c : cases) {
    ForcedProcessors forced(c.processors);
    EXPECT_EQ(channelsPerTask(c.channels, c.frameBased), c.expected)
        << c.processors << " processors, " << c.channels << " channels";
  }
}

TEST(BiquadParallelDecision, ThresholdsByTypeSet) {
  using DReal = BiquadTypeSet<0>;
  using DComplex = BiquadTypeSet<3>;
  using DRealInComplexCoef = BiquadTypeSet<1>;
  using SReal = BiquadTypeSet<4>;
  using SComplexInRealCoef = BiquadTypeSet<6>;
  using SComplex = BiquadTypeSet<7>;
  auto par = [](auto types, int L, int C, int M, int G) {
    using T = decltype(types);
    return useParallelChannels<typename T::In, typename T::Coef>(L, C, M, G);
  };
  // Single real: L*C = 300, C*M = 300, more than 3 channels.
  EXPECT_TRUE(par(SReal{}, 1, 300, 1, 38));
  // Three channels, fewer than two tasks' worth, few sections: serial; more sections: parallel.
  EXPECT_FALSE(par(SReal{}, 100, 3, 10, 2));
  EXPECT_TRUE(par(SReal{}, 100, 3, 15, 2));
  EXPECT_FALSE(par(SReal{}, 80, 3, 10, 2));    // L*C = 240
  EXPECT_FALSE(par(SReal{}, 1000, 4, 6, 2));   // L*C <= 4000 and C*M = 24
  EXPECT_TRUE(par(SReal{}, 1000, 4, 7, 2));    // C*M = 28
  // Double real: the small-frame limits are 2000 and 12, and at most 6 sections for 3 channels.
  EXPECT_FALSE(par(DReal{}, 500, 4, 3, 2));
  EXPECT_TRUE(par(DReal{}, 500, 4, 4, 2));
  EXPECT_TRUE(par(DReal{}, 1000, 3, 7, 2));
  EXPECT_FALSE(par(DReal{}, 1000, 3, 6, 2));
  EXPECT_TRUE(par(DReal{}, 1000, 3, 6, 1));  // C = 3 is not below 2G = 2
  // Double complex.
  EXPECT_TRUE(par(DComplex{}, 10, 31, 1, 4));
  EXPECT_TRUE(par(DComplex{}, 10, 30, 1, 4));
  EXPECT_FALSE(par(DComplex{}, 12, 10, 1, 4));
  EXPECT_FALSE(par(DComplex{}, 100, 2, 1, 1));  // L*C = 200 <= 300, C*M = 2
  EXPECT_TRUE(par(DRealInComplexCoef{}, 100, 2, 3, 1));  // C*M = 6 > 4
  EXPECT_FALSE(par(DRealInComplexCoef{}, 100, 2, 2, 1));
  // Single complex variants.
  EXPECT_FALSE(par(SComplexInRealCoef{}, 20, 2, 10, 1));  // L*C = 40
  EXPECT_TRUE(par(SComplexInRealCoef{}, 21, 2, 10, 1));
  EXPECT_TRUE(par(SComplex{}, 21, 1, 5, 1));
  EXPECT_FALSE(par(SComplex{}, 20, 1, 5, 1));
  // Products do not wrap: a frame of 2^31 - 1 samples over 4 channels is large.
  EXPECT_TRUE(par(DReal{}, 2147483647, 4, 4, 1));
}

template <class T>
class BiquadParallelChannels : public ::testing::Test {};
using TypeSetIndices =
    ::testing::Types<std::integral_constant<int, 0>, std::integral_constant<int, 1>, std::integral_constant<int, 2>,
                     std::integral_constant<int, 3>, std::integral_constant<int, 4>, std::integral_constant<int, 5>,
                     std::integral_constant<int, 6>, std::integral_constant<int, 7>>;
TYPED_TEST_SUITE(BiquadParallelChannels, TypeSetIndices);

TYPED_TEST(BiquadParallelChannels, ParallelFramesEqualSerialBitForBit) {
  constexpr int TS = TypeParam::value;
  using S = CascadeSetup<TS>;
  using Types = BiquadTypeSet<TS>;
  struct Size {
    int processors, sections, channels, length;
  };
  // Channel counts that split into ranges of every lane width, and an uneven grain.
  const Size sizes[] = {{16, 4, 64, 700}, {3, 2, 37, 300}, {8, 1, 300, 1}, {5, 6, 19, 129}};
  for (FrameVectors vectors : kAllFrameVectors)
  for (const Size& z : sizes) {
    FrameVectorsScope scope(vectors);
    SCOPED_TRACE("processors " + std::to_string(z.processors) + " channels " + std::to_string(z.channels) + " " +
                 frameVectorsName(vectors));
    ForcedProcessors forced(z.processors);
    const int grain = channelsPerTask(z.channels, true);
    ASSERT_GT(grain, 0);
    ASSERT_TRUE((useParallelChannels<typename Types::In, typename Types::Coef>(z.length, z.channels, z.sections,
                                                                                grain)));
    S serial = randomSetup<TS>(Form::DF2T, true, z.sections, z.channels, Gating::ByFlags, 5);
    S parallel = serial;
    std::mt19937_64 rng(6);
    for (int frame = 0; frame < 3; ++frame) {
      const auto x = randomVector<typename S::In>(rng, std::size_t(z.length) * z.channels);
      std::vector<typename S::Out> ySerial(x.size()), yParallel(x.size());
      KernelRunner<TS>(serial, 0).outputs(x.data(), ySerial.data(), z.length);
      KernelRunner<TS>(parallel, grain).outputs(x.data(), yParallel.data(), z.length);
      ASSERT_TRUE(sameBits(ySerial, yParallel)) << "frame " << frame;
      ASSERT_TRUE(sameBits(serial.firstStates, parallel.firstStates)) << "frame " << frame;
    }
  }
}

// A frame started while another thread holds the channel runners is shared out by oneTBB
// instead, with the same bits: here the second frame starts inside a chunk of the first.
TEST(BiquadParallelChannels, FrameWhileRunnersAreTakenEqualsSerial) {
  ForcedProcessors forced(16);
  const int grain = channelsPerTask(64, true);
  CascadeSetup<0> serial = randomSetup<0>(Form::DF2T, true, 4, 64, Gating::ByFlags, 11);
  CascadeSetup<0> parallel = serial;
  std::mt19937_64 rng(12);
  const auto x = randomVector<double>(rng, 64 * 257);
  std::vector<double> ySerial(x.size()), yParallel(x.size());
  KernelRunner<0>(serial, 0).outputs(x.data(), ySerial.data(), 257);
  struct Inner {
    CascadeSetup<0>* setup;
    const double* x;
    double* y;
    int grain;
    static void run(const void* job, int) {
      const auto& j = *static_cast<const Inner*>(job);
      KernelRunner<0>(*j.setup, j.grain).outputs(j.x, j.y, 257);
    }
  } inner{&parallel, x.data(), yParallel.data(), grain};
  ASSERT_TRUE(channelrunners::runOnChannelRunners(&Inner::run, &inner, 1, 0));
  EXPECT_TRUE(sameBits(ySerial, yParallel));
  EXPECT_TRUE(sameBits(serial.firstStates, parallel.firstStates));
}

// An empty frame returns before deciding anything and writes nothing.
TEST(BiquadParallelChannels, EmptyFrameWritesNothing) {
  ForcedProcessors forced(16);
  CascadeSetup<0> s = randomSetup<0>(Form::DF2T, true, 2, 64, Gating::All, 9);
  const auto states = s.firstStates;
  KernelRunner<0>(s, channelsPerTask(64, true)).outputs(nullptr, nullptr, 0);
  EXPECT_TRUE(sameBits(s.firstStates, states));
}

}  // namespace
}  // namespace biquad::test
