// The scalar quantizer's code-generation settings record (method code 119), as the host's record
// writers receive it: seven named numbers in order, "Bits" and "Maxval" those of the run time's
// binary search for the boundary points registered as run-time parameter "Partition".
#include <gtest/gtest.h>
#include <qy.h>

#include <string>
#include <vector>

#include <tes.h>
#include <tes_engine.h>
#include <zeb.h>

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

qyArray *row(int n, double start) {
  qyArray *a = qyCreateDoubleMatrix(1, n, qyREAL);
  for (int i = 0; i < n; ++i) qyGetPr(a)[i] = start + i;
  return a;
}

// Calls the block as the engine does: the set-up call with the record's version record, then
// method codes with their arguments.
zeb::CallOutcome call(zeb::Deliverable &lib, TesStruct *S, double code, tes::CallArgs args = {}) {
  tes::setCallArgs(S, args);
  qy::ArrayPtr e(qyCreateDoubleMatrix(0, 0, qyREAL)), c(qyCreateDoubleScalar(code));
  qyArray *prhs[4] = {e.get(), e.get(), e.get(), c.get()};
  qyArray *plhs[2] = {nullptr, reinterpret_cast<qyArray *>(S)};
  return lib.call(-1, plhs, 4, prhs);
}

// The record of a block from the dialog with `points` boundary points (0, 1, ...).
Log settingsRecord(int mode, int points, int search, double errorOutput) {
  auto lib = zeb::Deliverable::open("blk_scalarquant");
  tes::RecordPtr model(tes::createModelRecord("vel_model"));
  tes::BlockRecordSpec spec;
  spec.pluginName = "blk_scalarquant";
  spec.blockPath = "vel_model/q";
  const double scalars[13] = {double(mode), 1, 0, 0, double(search), 2, errorOutput, 1, 0, 5, 1, 1, 1};
  for (int i = 0; i < 13; ++i)
    spec.dialogParams.emplace_back(i == 2 ? row(points, 0) : i == 3 ? row(points - 1, 0) : qyCreateDoubleScalar(scalars[i]));
  tes::RecordPtr block(tes::createBlockRecord(model.get(), std::move(spec)));
  TesStruct *S = block.get();
  Log written;
  TesCallInfo *ci = tqGetCallInfo(S);
  ci->writeText = textWriter;
  ci->writePair = pairWriter;
  ci->writerContext = &written;
  qy::ArrayPtr version = tes::makeVersionRecord(S), e(qyCreateDoubleMatrix(0, 0, qyREAL)), zero(qyCreateDoubleScalar(0));
  qyArray *prhs[4] = {e.get(), version.get(), e.get(), zero.get()};
  qyArray *plhs[2] = {nullptr, nullptr};
  EXPECT_TRUE(lib->call(1, plhs, 4, prhs).ok);
  if (plhs[0]) qyDestroyArray(plhs[0]);
  EXPECT_TRUE(call(*lib, S, 113, {.callIndex = 0, .intArg = 0}).ok);  // input 0 double
  EXPECT_TRUE(call(*lib, S, 111).ok);                                  // run-time parameters
  EXPECT_TRUE(call(*lib, S, 119).ok);
  block.reset();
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
