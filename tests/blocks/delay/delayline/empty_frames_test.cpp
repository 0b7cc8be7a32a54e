// The delay line on empty inputs (no samples per channel, or no channels): every step leaves the
// line and its positions as they were, with no division by the empty size.
#include <gtest/gtest.h>

#include <vector>

#include "delay_buffers.h"

namespace {

struct Case {
  const char *name;
  int frame, chans, delay;
  bool wholeFrames;
};

TEST(DelayLineEmptyInput, StepsLeaveTheLineUnchanged) {
  const Case cases[] = {
      {"no samples, frame layout", 0, 2, 8, true},
      {"no channels, frame layout", 4, 0, 8, true},
      {"no channels, ring", 4, 0, 9, false},
      {"no samples, ring", 0, 3, 5, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> line(size_t(c.delay) * (c.chans > 0 ? c.chans : 1), 0.0);
    double ic = 3.0, in = 1.0, out = -1.0;
    int32_t position = 0;
    delayline::DelayState s{};
    s.delays = &s.commonDelay;
    s.icData = &ic;
    s.icCount = 1;
    s.buffer = line.data();
    s.nChans = c.chans;
    s.frameSize = c.frame;
    s.bytesPerElement = sizeof(double);
    s.commonDelay = c.delay;
    s.circBufIdxWidth = 1;
    s.allEqual = true;
    s.wholeFrames = c.wholeFrames;
    if (c.wholeFrames) delayline::fillFrameLayout(s, &position);
    else ASSERT_TRUE(delayline::fillChannelLayout(s, &position));
    const std::vector<double> filled = line;
    for (int step = 0; step < 3; ++step) {
      delayline::delayOutputs(s, &position, &in, &out);
      delayline::delayUpdate(s, &position, &in);
    }
    EXPECT_EQ(position, 0);
    EXPECT_EQ(line, filled);
    EXPECT_EQ(out, -1.0);  // nothing to write
  }
}

}  // namespace
