// The vectorised search against the plain scalar scan: same counts, indices, values and kinds,
// nothing written past the output, over random, plateau-rich, NaN-containing and short inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "peak_kernels.h"

namespace {

using peakfinder::FloatArith;
using peakfinder::PeakJob;

constexpr uint32_t kGuard = 0xA5A5A5A5u;
constexpr int kGuardSlots = 16;

struct Result {
  std::vector<uint32_t> count, index;
  std::vector<double> value;
  std::vector<uint8_t> kind;
};

template <int Kind, bool PerChannel, bool AllowVector>
Result run(const std::vector<double> &x, int frameLength, int numChannels, int maxPeaks, int indexBase,
           const std::vector<double> &threshold, bool withIndex, bool withValue) {
  const size_t slots = static_cast<size_t>(maxPeaks) * numChannels + kGuardSlots;
  Result r;
  r.count.assign(numChannels, kGuard);
  r.index.assign(slots, kGuard);
  r.value.assign(slots, -12345.0);
  r.kind.assign(slots, 0xA5);
  PeakJob<double, uint32_t> job;
  job.input = x.data();
  job.frameLength = frameLength;
  job.numChannels = numChannels;
  job.maxPeaks = maxPeaks;
  job.indexBase = indexBase;
  job.count = r.count.data();
  job.index = withIndex ? r.index.data() : nullptr;
  job.value = withValue ? r.value.data() : nullptr;
  job.peakType = r.kind.data();
  job.threshold = threshold.empty() ? nullptr : threshold.data();
  peakfinder::findPeaks<FloatArith<double>, uint32_t, Kind, PerChannel, AllowVector>(job, FloatArith<double>());
  return r;
}

// Bitwise comparison of the value slots (a NaN never is a peak, but the check should not depend on it).
bool sameBits(const std::vector<double> &a, const std::vector<double> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

template <int Kind, bool PerChannel>
void expectSame(const std::string &what, const std::vector<double> &x, int frameLength, int numChannels,
                int maxPeaks, int indexBase = 0, const std::vector<double> &threshold = {}, bool withIndex = true,
                bool withValue = true) {
  const Result want =
      run<Kind, PerChannel, false>(x, frameLength, numChannels, maxPeaks, indexBase, threshold, withIndex, withValue);
  const Result got =
      run<Kind, PerChannel, true>(x, frameLength, numChannels, maxPeaks, indexBase, threshold, withIndex, withValue);
  const std::string where = what + " kind " + std::to_string(Kind) + " F " + std::to_string(frameLength) + " C " +
                            std::to_string(numChannels) + " maxPeaks " + std::to_string(maxPeaks);
  EXPECT_EQ(got.count, want.count) << where;
  EXPECT_EQ(got.index, want.index) << where;
  EXPECT_TRUE(sameBits(got.value, want.value)) << where;
  EXPECT_EQ(got.kind, want.kind) << where;
  const size_t end = static_cast<size_t>(maxPeaks) * numChannels;
  for (size_t s = end; s < end + kGuardSlots; ++s) {
    ASSERT_EQ(got.index[s], kGuard) << where << " index written past the output";
    ASSERT_EQ(got.value[s], -12345.0) << where << " value written past the output";
    ASSERT_EQ(got.kind[s], 0xA5) << where << " kind written past the output";
  }
}

template <class Gen>
std::vector<double> make(size_t n, Gen gen) {
  std::vector<double> x(n);
  for (double &v : x) v = gen();
  return x;
}

template <int Kind>
void compareAll() {
  std::mt19937_64 rng(24);
  std::normal_distribution<double> normal;
  std::uniform_int_distribution<int> level(0, 2);
  std::uniform_real_distribution<double> u(0, 1);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Input {
    std::string name;
    std::vector<double> x;
  };
  const int F = 1000, C = 3;
  const std::vector<Input> inputs = {
      {"random", make(F * C, [&] { return normal(rng); })},
      {"plateaus", make(F * C, [&] { return static_cast<double>(level(rng)); })},
      {"nan", make(F * C, [&] {
         const double r = u(rng);
         return r < 0.1 ? nan : r < 0.15 ? inf : r < 0.2 ? -inf : r < 0.25 ? -0.0 : normal(rng);
       })},
      {"sparse", make(F * C, [&] { return u(rng) < 0.01 ? 1.0 : 0.0; })},
  };
  for (const Input &in : inputs)
    for (int maxPeaks : {1, 3, 7, 8, 9, 17, 100, F})
      for (int channels : {1, C}) expectSame<Kind, false>(in.name, in.x, F, channels, maxPeaks, 5);
  // Frames around the vector width, with every number of peaks up to the frame length.
  for (int frame = 0; frame <= 20; ++frame) {
    const std::vector<double> x = make(2 * frame, [&] { return normal(rng); });
    for (int maxPeaks = 1; maxPeaks <= std::max(frame, 1); ++maxPeaks) {
      expectSame<Kind, false>("short", x, frame, 2, maxPeaks);
      expectSame<Kind, false>("short plateaus", make(2 * frame, [&] { return double(level(rng)); }), frame, 2,
                              maxPeaks);
    }
  }
  // Monotonic and alternating frames: no finds, and a find at every other candidate.
  std::vector<double> ramp(64), zigzag(64);
  for (int i = 0; i < 64; ++i) ramp[i] = i, zigzag[i] = i % 2 ? 1.0 : -1.0;
  for (int maxPeaks : {1, 8, 31, 32, 64}) {
    expectSame<Kind, false>("ramp", ramp, 64, 1, maxPeaks);
    expectSame<Kind, false>("zigzag", zigzag, 64, 1, maxPeaks);
  }
  // Index base near the end of the 32-bit range, outputs left out, and thresholds (zero threshold
  // per channel takes the comparisons, a non-zero one the differences).
  const std::vector<double> &x = inputs[0].x;
  expectSame<Kind, false>("index base", x, F, C, 100, 2147483000);
  expectSame<Kind, false>("no index", x, F, C, 100, 0, {}, false, true);
  expectSame<Kind, false>("no value", x, F, C, 100, 0, {}, true, false);
  expectSame<Kind, false>("zero threshold", x, F, C, 100, 0, {0.0});
  expectSame<Kind, false>("threshold", x, F, C, 100, 0, {0.5});
  expectSame<Kind, true>("per-channel thresholds", x, F, C, 100, 0, {0.0, 0.3, 0.0});
}

TEST(PeakFinderVector, MaximaMatchScalarScan) { compareAll<peakfinder::kMaxima>(); }
TEST(PeakFinderVector, MinimaMatchScalarScan) { compareAll<peakfinder::kMinima>(); }
TEST(PeakFinderVector, ExtremaMatchScalarScan) { compareAll<peakfinder::kExtrema>(); }

}  // namespace
