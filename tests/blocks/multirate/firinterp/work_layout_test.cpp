// Work-vector positions by configuration: every configuration's count against the closed form
// of the block's declaration, and the positions of a few configurations.
#include <gtest/gtest.h>

#include <array>

#include "work_layout.h"

namespace firinterp {
namespace {

int closedFormCount(const WorkConditions &c) {
  int n = c.multirate ? 13 : 10;
  if (!c.crlFlag) n -= 3;
  if (c.phaseLength < 2) n -= 1;
  if (!c.coeffsFromPort) n -= 1;
  if (!c.elementsAsChannels || c.phaseLength <= 2) n -= 1;
  n -= c.acceleratedLayout ? (c.acceleratedFlag ? 1 : 3) : 4;
  return n;
}

TEST(FirInterpWorkLayout, CountsFollowTheClosedForm) {
  for (int bits = 0; bits < 64; ++bits)
    for (int P : {1, 2, 3, 7}) {
      const WorkConditions c{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0,
                             (bits & 16) != 0, (bits & 32) != 0, P};
      EXPECT_EQ(workLayout(c).count, closedFormCount(c)) << "bits " << bits << " P " << P;
    }
}

TEST(FirInterpWorkLayout, PositionsByConfiguration) {
  struct Case {
    const char *name;
    WorkConditions c;
    // outBuff tapDelayBuff tapDelayIndex polyphaseBuffer revCoef contextBuffer flippedCoeffs interpolatorLib
    std::array<int, 8> want;
  };
  const Case cases[] = {
      {"single rate frames, P = 4", {false, false, false, false, false, false, 4}, {-1, 0, -1, -1, -1, -1, -1, -1}},
      {"multirate samples, P = 3, port", {true, true, true, false, false, false, 3}, {0, 3, 4, 5, -1, -1, -1, -1}},
      {"multirate frames, P = 1", {true, false, false, false, false, false, 1}, {0, -1, -1, -1, -1, -1, -1, -1}},
      {"frames, accelerated", {false, false, false, false, true, true, 5}, {-1, 0, -1, -1, -1, 1, 3, -1}},
      {"frames, accelerated layout, flag off, replacement", {false, false, true, true, true, false, 5},
       {-1, 0, -1, 1, 2, -1, -1, 5}},
  };
  for (const Case &k : cases) {
    const WorkLayout w = workLayout(k.c);
    const std::array<int, 8> got{w.outBuff, w.tapDelayBuff, w.tapDelayIndex, w.polyphaseBuffer,
                                 w.revCoef, w.contextBuffer, w.flippedCoeffs, w.interpolatorLib};
    EXPECT_EQ(got, k.want) << k.name;
  }
}

}  // namespace
}  // namespace firinterp
