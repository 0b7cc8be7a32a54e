// The vector quarter-period walk against the byte-copy walk with unary minus: the same outputs,
// indices and quadrant states, bit for bit, over several frames, for real and complex output
// (one or two walkers per channel), tables of every length class (2 entries walk step by step, 3
// and more in runs), from every quadrant, with frames shorter and longer than a quadrant (and, for
// complex output, than a block of 256) and not multiples of a vector, and longer than a period
// (the output then repeats while the walkers advance).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "kernels/quarter_walk_vector.h"
#include "sine_kernels.h"

namespace {

using namespace sinewave::kernels;

template <class T, class U>
void compareWalks(int walkers, int32_t spf) {
  const std::vector<uint16_t> lengths = {2, 3, 9, 17, 26, 100, 201, 5, 12};
  const int32_t channels = static_cast<int32_t>(lengths.size());
  std::mt19937 rng(static_cast<unsigned>(spf));
  std::vector<T> table;
  std::vector<uint16_t> idx;
  std::vector<int8_t> state;
  for (int32_t c = 0; c < channels; ++c) {
    const uint16_t n = lengths[c];
    for (uint16_t i = 0; i < n; ++i) table.push_back(static_cast<T>(std::uniform_real_distribution<double>(0, 1)(rng)));
    table[table.size() - n] = T(0);  // negates to -0
    if (n > 3) table[table.size() - 2] = std::numeric_limits<T>::quiet_NaN();
    // Every quadrant; states past 3 (and near the int8 wrap) mean the same quadrants.
    for (int w = 0; w < walkers; ++w) {
      const int8_t q = static_cast<int8_t>((c + w) % 4 + (c >= 4 ? 124 : 0));
      state.push_back(q);
      idx.push_back(static_cast<uint16_t>((q & 1) ? n - 1 - (c % 2) : (c % 2)));
      // Real output: the last two channels start at the end of their quadrant, where the run walk
      // takes a run of no steps first.
      if (c >= 7 && walkers == 1) idx.back() = (q & 1) ? 0 : n - 1;
    }
  }
  std::vector<uint16_t> idxVector = idx;
  std::vector<int8_t> stateVector = state;
  std::vector<T> expected(static_cast<size_t>(channels) * walkers * spf), actual(expected.size());
  for (int frame = 0; frame < 4; ++frame) {
    tableQuarterFrame(channels, spf, walkers, lengths.data(), reinterpret_cast<const unsigned char *>(table.data()),
                      sizeof(T), idx.data(), state.data(), reinterpret_cast<unsigned char *>(expected.data()),
                      [](void *e) { *static_cast<T *>(e) = -*static_cast<T *>(e); });
    tableQuarterFrameVector(channels, spf, walkers, lengths.data(), reinterpret_cast<const U *>(table.data()),
                            idxVector.data(), stateVector.data(), reinterpret_cast<U *>(actual.data()));
    ASSERT_EQ(0, std::memcmp(expected.data(), actual.data(), expected.size() * sizeof(T)))
        << "frame " << frame << ", " << walkers << " walkers, " << spf << " samples";
    ASSERT_EQ(idx, idxVector) << "frame " << frame;
    ASSERT_EQ(state, stateVector) << "frame " << frame;
  }
}

TEST(SineQuarterWalkVector, EqualsTheByteCopyWalk) {
  if (!hasVectorQuarterWalk()) GTEST_SKIP() << "no 512-bit vector unit";
  for (int walkers : {1, 2})
    for (int32_t spf : {1, 7, 33, 95, 1000, 2011}) {
      compareWalks<double, uint64_t>(walkers, spf);
      compareWalks<float, uint32_t>(walkers, spf);
    }
}

}  // namespace
