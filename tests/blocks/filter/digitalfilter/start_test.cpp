// Start of the digital filter: the refusals that leave no cache, so that the outputs call that
// may still come finds nothing to run.
#include <gtest/gtest.h>

#include <entry/cache_bases.h>

#include <cstdint>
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

// A fixed-point configuration gets its cache from the fixed-point run time: an exact two-tap
// average of sfix16_En8 samples into sfix16_En15 (nothing rounds).
TEST(DigitalFilterStart, FixedPointConfigurationRunsThroughTheFixedPointRunTime) {
  BlockDriver b(dialog({{5, "[0.5, 0.5]"}}));
  ASSERT_TRUE(b.setUp());
  b.inputDims(0, {1, 1});
  b.inputType(0, b.signedFixpt(16, 8));
  b.inputComplexity(0, 0);
  ASSERT_EQ(tqGetOutputPortDataType(b.record(), 0), b.signedFixpt(16, 15));
  b.call(111);
  ASSERT_EQ(b.errorId(), "");
  std::string error;
  ASSERT_TRUE(tes::allocatePortBuffers(b.record(), &error)) << error;
  ASSERT_TRUE(tes::allocateWorkVectors(b.record(), &error)) << error;
  b.call(117);
  ASSERT_EQ(b.errorId(), "");
  ASSERT_NE(tqGetUserData(b.record()), nullptr);
  b.call(102);
  auto *in = static_cast<int16_t *>(const_cast<void *>(tqGetInputPortSignal(b.record(), 0)));
  const auto *out = static_cast<const int16_t *>(tqGetOutputPortSignal(b.record(), 0));
  std::vector<int> outputs;
  for (int16_t x : {128, 64, -32}) {  // 0.5, 0.25, -0.125
    *in = x;
    b.call(104);
    outputs.push_back(*out);
  }
  EXPECT_EQ(outputs, (std::vector<int>{8192, 12288, 2048}));
  b.call(107);
  EXPECT_EQ(b.errorId(), "");
}

}  // namespace
