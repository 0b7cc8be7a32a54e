// Work-vector positions by configuration: the table every reader goes through.
#include <gtest/gtest.h>

#include <array>

#include "work_layout.h"

namespace firdecim {
namespace {

struct Case {
  const char *name;
  WorkLayoutKey key;
  // phaseIdx sums coeffIdx statesBuff tapDelayIndex outIdx outBuff polyphaseBuffer context
  // flipped selector count
  std::array<int, 12> want;
};

TEST(FirDecimWorkLayout, PositionsByConfiguration) {
  const Case cases[] = {
      {"port, direct form, m = 3, single rate", {true, 3, 4, true, true, true, false},
       {0, 1, 2, 3, 4, -1, -1, 5, -1, -1, -1, 6}},
      {"dialog, transposed, m = 1, multirate, sample based", {false, 1, 3, false, false, false, false},
       {0, 1, -1, -1, -1, -1, 2, -1, -1, -1, -1, 3}},
      {"direct form, m = 2, single rate", {true, 2, 4, true, true, false, false},
       {0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1, 4}},
      {"direct form, m = 1, multirate frames", {true, 1, 2, false, true, false, false},
       {0, 1, 2, -1, -1, 3, 4, -1, -1, -1, -1, 5}},
      {"direct form, m = 5, multirate frames, port, accelerated", {true, 5, 4, false, true, true, true},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"transposed, m = 4, single rate, accelerated vectors", {false, 4, 2, true, true, false, true},
       {0, 1, -1, 2, -1, -1, -1, -1, 3, 4, 5, 6}},
  };
  for (const Case &c : cases) {
    const WorkLayout w = workLayout(c.key);
    const std::array<int, 12> got{w.phaseIdx,        w.sums,         w.coeffIdx,      w.statesBuff,
                                  w.tapDelayIndex,   w.outIdx,       w.outBuff,       w.polyphaseBuffer,
                                  w.contextBuffer,   w.flippedCoeffs, w.polyphaseSelector, w.count};
    EXPECT_EQ(got, c.want) << c.name;
  }
}

}  // namespace
}  // namespace firdecim
