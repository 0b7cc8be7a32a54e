// The scalar quantizer's code-generation settings record (method code 119), as the host's record
// writers receive it: seven named numbers in order, "Bits" and "Maxval" those of the run time's
// binary search for the boundary points registered as run-time parameter "Partition".
#include <gtest/gtest.h>
#include <qy.h>

#include <string>
#include <vector>

#include "engine_calls.h"

namespace {

using Log = std::vector<std::string>;

int textWriter(void *ctx, const char *text, const void *, const void *) {
  static_cast<Log *>(ctx)->push_back(text);
  return 1;
}
int pairWriter(void *ctx, int type, const char *name, const void *value, int dtype, int, int) {
  std::string v = dtype == tes::kTypeBoolean ? std::to_string(*static_cast<const bool *>(value))
                                              : std::to_string(*static_cast<const int *>(value));
  static_cast<Log *>(ctx)->push_back(std::to_string(type) + " " + name + " " + v + " " + std::to_string(dtype));
  return 1;
}

std::vector<double> ramp(int n) {
  std::vector<double> v(n);
  for (int i = 0; i < n; ++i) v[i] = i;
  return v;
}

// The record of a block from the dialog with `points` boundary points (0, 1, ...).
Log settingsRecord(int mode, int points, int search, double errorOutput) {
  const double scalars[13] = {double(mode), 1, 0, 0, double(search), 2, errorOutput, 1, 0, 5, 1, 1, 1};
  std::vector<qyArray *> params;
  for (int i = 0; i < 13; ++i)
    params.push_back(i == 2 ? quant_test::row(ramp(points)) : i == 3 ? quant_test::row(ramp(points - 1))
                                                                     : qyCreateDoubleScalar(scalars[i]));
  quant_test::EngineCalls block("blk_scalarquant", params);
  Log written;
  TesCallInfo *ci = tqGetCallInfo(block.record());
  ci->writeText = textWriter;
  ci->writePair = pairWriter;
  ci->writerContext = &written;
  EXPECT_TRUE(block.setUp());
  EXPECT_TRUE(block.call(113, {.callIndex = 0, .intArg = 0}));  // input 0 double
  EXPECT_TRUE(block.call(111));                                  // run-time parameters
  EXPECT_TRUE(block.call(119));
  return written;
}

TEST(quantizers_scalarquant, SettingsRecordBinarySearch) {
  EXPECT_EQ(settingsRecord(1, 5, 2, 1.0),
            (Log{"YFcnParamSettings {", "6 QMode 1 6", "6 Bits 2 6", "6 Maxval 2 6", "6 IsSourceInternal 1 8",
                 "6 IsSearchBinary 1 8", "6 UseHigherVal 1 8", "6 OutQErr 1 8", "}"}));
  // 2049 points: 2048 cells, one halving more than needed.
  const Log big = settingsRecord(3, 2049, 2, 0.0);
  EXPECT_EQ(big[1], "6 QMode 3 6");
  EXPECT_EQ(big[2], "6 Bits 12 6");
  EXPECT_EQ(big[3], "6 Maxval 2048 6");
  EXPECT_EQ(big[7], "6 OutQErr 0 8");
}

TEST(quantizers_scalarquant, SettingsRecordLinearSearch) {
  const Log linear = settingsRecord(1, 5, 1, 0.0);
  EXPECT_EQ(linear[2], "6 Bits 0 6");
  EXPECT_EQ(linear[3], "6 Maxval 0 6");
  EXPECT_EQ(linear[5], "6 IsSearchBinary 0 8");
}

}  // namespace
