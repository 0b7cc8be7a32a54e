// Start of the digital filter: the refusals that leave no cache, so that the outputs call that
// may still come finds nothing to run.
#include <gtest/gtest.h>

#include <entry/cache_bases.h>

#include <string>
#include <vector>

#include "block_driver.h"

namespace {

using digitalfilter_test::BlockDriver;
using digitalfilter_test::dialog;

// Settles a one-channel double input, runs the work widths and allocates the buffers.
void prepare(BlockDriver &b) {
  b.inputDims(0, {1, 1});
  b.inputType(0, 0);
  b.inputComplexity(0, 0);
  b.call(111);
  ASSERT_EQ(b.errorId(), "");
  std::string error;
  ASSERT_TRUE(tes::allocatePortBuffers(b.record(), &error)) << error;
  ASSERT_TRUE(tes::allocateWorkVectors(b.record(), &error)) << error;
}

TEST(DigitalFilterStart, ContinuousSampleTimeLeavesNoCache) {
  BlockDriver b(dialog({}));
  ASSERT_TRUE(b.setUp());
  prepare(b);
  tqSetSampleTime(b.record(), 0, 0.0);
  b.call(117);
  EXPECT_EQ(b.errorId(), "dspshared:block:sampleTimeNotDiscrete");
  EXPECT_EQ(tqGetUserData(b.record()), nullptr);
}

// An FIR structure without a run time that slipped past the parameter checks (the dialog changed
// without them) is refused at start, and the outputs call then does nothing.
TEST(DigitalFilterStart, FirInDirectFormTwoPastTheChecksIsRefusedAndOutputsDoNothing) {
  BlockDriver b(dialog({}));
  ASSERT_TRUE(b.setUp());
  prepare(b);
  tes::replaceDialogParameter(b.record(), 2, engine::arrayFromJson("4"));
  b.call(117);
  EXPECT_EQ(b.errorId(), "dsp:block:invalidFirFiltStruct");
  EXPECT_EQ(tqGetUserData(b.record()), nullptr);
  b.clearError();
  b.call(104);
  EXPECT_EQ(b.errorId(), "");
}

TEST(DigitalFilterStart, UnsupportedStructuresPerFilterType) {
  struct Case {
    std::vector<std::pair<int, std::string>> dialog;
    const char *expected;
  };
  for (const Case &c : std::vector<Case>{
           {{{1, "0"}, {2, "6"}, {6, "[1, 0.5]"}, {7, "[0.5]"}}, "dsp:block:invalidIirFiltStruct2"},
           {{{1, "2"}, {2, "5"}, {6, "[1, 0.5]"}}, "dsp:block:invalidIirFiltStruct1"},
           {{{1, "3"}, {2, "1"}}, "dsp:block:biquadFiltStructInvalid"}}) {
    BlockDriver b(dialog(c.dialog));
    ASSERT_TRUE(b.setUp());
    prepare(b);
    b.call(117);
    EXPECT_EQ(b.errorId(), c.expected);
    EXPECT_EQ(tqGetUserData(b.record()), nullptr);
  }
}

TEST(DigitalFilterStart, SupportedConfigurationStoresATunableCache) {
  BlockDriver b(dialog({{5, "[0.5, 0.5]"}}));
  ASSERT_TRUE(b.setUp());
  prepare(b);
  b.call(117);
  ASSERT_EQ(b.errorId(), "");
  EXPECT_NE(dynamic_cast<TunableDSPYFcnCache *>(entry::cacheOf(b.record())), nullptr);
  b.call(107);
  EXPECT_EQ(tqGetUserData(b.record()), nullptr);
}

}  // namespace
