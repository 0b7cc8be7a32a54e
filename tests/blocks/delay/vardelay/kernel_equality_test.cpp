// The FIR step with delays shared by every channel on the slot-major timeline (portable and
// 256-bit builds) against the step on the channel segments, bit for bit: outputs, buffer, write position and NaN reports over several
// steps, for channel counts around the vector widths, odd and even filters, small-delay linear
// steps, clipped and NaN delays, carries into the next whole delay, frames longer and shorter
// than the buffer; and the inline floor against std::floor.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "kernels/vfd_kernels.h"

namespace {

using namespace vardelay::kernels;

template <class T>
bool sameBits(const std::vector<T> &a, const std::vector<T> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

struct Case {
  int chans, frame, filtLen, phases, maxDelay, minDelay, extraBuff;
  bool perSample;
};

void countNaN(void *ctx) { ++*static_cast<int *>(ctx); }

template <class T>
void runCase(const Case &c, unsigned seed) {
  SCOPED_TRACE(::testing::Message() << "chans " << c.chans << " frame " << c.frame << " taps " << c.filtLen
                                    << " max " << c.maxDelay << " min " << c.minDelay << " seed " << seed);
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  const int L = c.maxDelay + 1 + c.filtLen / 2 + c.extraBuff, N = c.chans, F = c.frame;
  const bool withNaN = seed % 2 == 1;  // NaN delays in every other run; the others run whole chunks without
  std::vector<T> coeffs(static_cast<size_t>(c.filtLen) * c.phases);
  for (T &v : coeffs) v = static_cast<T>(u(gen));
  // A: the step as dispatched (256-bit where the processor has it), B: on the channel segments,
  // C: the timeline step's portable build.
  std::vector<T> buffA(static_cast<size_t>(L) * N), buffB, buffC;
  for (T &v : buffA) v = static_cast<T>(u(gen));
  buffB = buffC = buffA;
  int32_t offA = static_cast<int32_t>(gen() % (L + 1)), offB = offA, offC = offA;  // L too: the first write wraps
  std::vector<T> scratch(timelineScratchSize(N, L, F));
  std::vector<T> fracA(1), fracB(1), fracC(1);
  std::vector<uint16_t> list(1);
  int nanA = 0, nanB = 0, nanC = 0;
  for (int step = 0; step < 4; ++step) {
    std::vector<T> in(static_cast<size_t>(F) * N), delays(c.perSample ? F : 1);
    for (T &v : in) v = static_cast<T>(u(gen));
    for (T &v : delays) {
      const unsigned kind = gen() % 16;
      const double whole = static_cast<double>(gen() % (c.maxDelay + 3)) - 1;
      if (kind == 0 && withNaN) v = std::numeric_limits<T>::quiet_NaN();
      else if (kind == 1) v = static_cast<T>(whole + 0.9999999);  // rounds to the next phase: carry
      else if (kind == 2) v = static_cast<T>(c.maxDelay + 5.5);  // beyond the maximum
      else if (kind == 3) v = static_cast<T>(-3.25);             // below the minimum
      else v = static_cast<T>(c.minDelay + (c.maxDelay - c.minDelay) * (u(gen) + 1) / 2);
    }
    std::vector<T> outA(in.size()), outB(in.size()), outC(in.size());
    auto state = [&](std::vector<T> &out, std::vector<T> &buff, int32_t &off, std::vector<T> &frac, int &nan,
                     bool timeline) {
      VfdState<T, T> s;
      s.input = in.data();
      s.output = out.data();
      s.delay = delays.data();
      s.buff = buff.data();
      s.buffOffset = &off;
      s.coeffs = coeffs.data();
      s.fracVect = frac.data();
      s.numChans = N;
      s.frameLen = F;
      s.buffLen = L;
      s.delayStride = static_cast<int32_t>(delays.size());
      s.filtLen = c.filtLen;
      s.phases = c.phases;
      s.minDelay = c.minDelay;
      s.maxDelay = c.maxDelay;
      s.delayPerSample = c.perSample;
      s.onNaN = countNaN;
      s.nanCtx = &nan;
      if (timeline) s.slotMajor = scratch.data();
      return s;
    };
    runStep<Interp::kFir>(state(outA, buffA, offA, fracA, nanA, true), list.data());
    runStep<Interp::kFir>(state(outB, buffB, offB, fracB, nanB, false), list.data());
    runFirSharedDelaysTimelineBody<false>(state(outC, buffC, offC, fracC, nanC, true));
    ASSERT_TRUE(sameBits(outC, outB)) << "step " << step;
    ASSERT_TRUE(sameBits(buffC, buffB)) << "step " << step;
    ASSERT_EQ(offC, offB) << "step " << step;
    ASSERT_EQ(nanC, nanB) << "step " << step;
    ASSERT_TRUE(sameBits(outA, outB)) << "step " << step;
    ASSERT_TRUE(sameBits(buffA, buffB)) << "step " << step;
    ASSERT_EQ(offA, offB) << "step " << step;
    ASSERT_EQ(nanA, nanB) << "step " << step;
    ASSERT_TRUE(sameBits(fracA, fracB)) << "step " << step;
  }
}

const Case kCases[] = {
    // chans, frame, taps, phases, max, min, extra buffer, per sample
    {8, 1024, 16, 64, 100, 7, 0, true},   // the benchmark's shape
    {8, 37, 16, 64, 100, 7, 0, false},    // one delay for the step
    {2, 5, 8, 16, 20, 3, 0, true},        // frame shorter than the window
    {3, 200, 7, 8, 30, 2, 0, true},       // odd filter: the window reaches the newest sample again
    {4, 64, 8, 32, 12, 0, 0, true},       // small delays: the linear step
    {5, 130, 16, 4, 9, 7, 3, true},       // frames much longer than the buffer
    {11, 65, 12, 10, 40, 5, 1, true},     // 8 + 3 channels; a chunk and one sample
    {9, 1, 6, 5, 15, 2, 0, true},         // one-sample frames
    {16, 96, 4, 3, 6, 1, 0, false},
};

TEST(FirTimelineKernel, EqualsTheChannelSegmentStepBitForBit) {
  for (const Case &c : kCases)
    for (unsigned seed = 1; seed <= 3; ++seed) {
      runCase<double>(c, seed);
      runCase<float>(c, seed + 100);
    }
}

TEST(FloorOf, EqualsStdFloorBitForBit) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0, -0.0, 0.25, -0.25, 0.5, -0.5, 0.9999999999999999, -0.9999999999999999, 1.0, -1.0,
                           2.5, -2.5, 123456.75, -123456.75, 4503599627370495.5, -4503599627370495.5,
                           4503599627370496.0, -4503599627370497.0, 9.3e18, -9.3e18, 1e300, -1e300, inf, -inf,
                           std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min()};
  for (double v : values) {
    const double a = floorOf(v), b = std::floor(v);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << v;
    const float fv = static_cast<float>(v), fa = floorOf(fv), fb = std::floor(fv);
    EXPECT_EQ(std::memcmp(&fa, &fb, sizeof fa), 0) << fv;
  }
  EXPECT_TRUE(std::isnan(floorOf(std::nan(""))));
  std::mt19937_64 gen(9);
  std::uniform_real_distribution<double> u(-1e6, 1e6);
  for (int i = 0; i < 100000; ++i) {
    const double v = u(gen), a = floorOf(v), b = std::floor(v);
    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << v;
    ASSERT_EQ(nearestInt(v), static_cast<int>(std::floor(v + 0.5))) << v;
  }
}

}  // namespace
