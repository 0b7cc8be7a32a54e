// The set-up call through a real block build: engine records, command-line records, the
// version record, argument errors and the size vector.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "block_harness.h"

namespace entry_test {
namespace {

constexpr double kVersion = 8480229.0;

TEST(SetUp, EngineRecordGetsMethodsVersionAndSizeVector) {
  BlockHarness h("tst_entryblock");
  TesStruct *S = h.makeRecord({1, 2});
  SetUpResult r = h.setUp();
  ASSERT_TRUE(r.outcome.ok) << r.outcome.id;
  ASSERT_EQ(r.sizes.size(), 40u);
  EXPECT_EQ(r.sizes[19], kVersion);
  EXPECT_EQ(r.sizes[3], 1);  // input ports
  EXPECT_EQ(r.sizes[2], 2);  // output ports
  EXPECT_TRUE(static_cast<uint32_t>(r.sizes[23]) & 0x2000u);
  EXPECT_TRUE(static_cast<uint32_t>(r.sizes[31]) & 0x1u);  // dimension methods
  const TesMethodTable *t = tqGetMethodTable(S);
  EXPECT_NE(t->mdlStart, nullptr);
  EXPECT_NE(t->inputPortWidthOrDims.dims, nullptr);
  EXPECT_NE(t->mdlGetTimeOfNextVarHit, nullptr);  // the stub
  EXPECT_NE(t->mdlZeroCrossings, nullptr);
  EXPECT_EQ(t->mdlVEL, nullptr);  // a build with mdlVELCG leaves the old-style writer empty
  EXPECT_NE(tqGetMethodExtension(S)->mdlVELCG, nullptr);
  EXPECT_EQ(h.warnings().size(), 1u);
}

TEST(SetUp, CommandLineRecordTakesDialogParametersFromArgumentsFourOn) {
  BlockHarness h("tst_entryblock");
  // Four arguments: no dialog parameters, so the block's defaults (one port each way).
  SetUpResult none = h.commandLine({});
  ASSERT_TRUE(none.outcome.ok) << none.outcome.id;
  EXPECT_EQ(none.sizes[3], 1);
  EXPECT_EQ(none.sizes[2], 1);
  EXPECT_EQ(static_cast<uint32_t>(none.sizes[31]) & 0x1u, 0u);  // flag bit 0 stays clear
  EXPECT_EQ(none.sizes[19], kVersion);
  // Six: two dialog parameters.
  qy::ArrayPtr a = scalar(3), b = scalar(4);
  SetUpResult two = h.commandLine({a.get(), b.get()});
  EXPECT_EQ(two.sizes[3], 3);
  EXPECT_EQ(two.sizes[2], 4);
}

TEST(SetUp, PortCountSetters) {
  BlockHarness h("tst_entryblock");
  qy::ArrayPtr m1 = scalar(-1), zero = scalar(0);
  // -1 is refused: nothing stored, flag bit 1 not set.
  SetUpResult refused = h.commandLine({m1.get(), m1.get()});
  EXPECT_EQ(refused.sizes[3], 0);
  EXPECT_EQ(static_cast<uint32_t>(refused.sizes[31]) & 0x2u, 0u);
  // 0 is stored and sets flag bit 1.
  SetUpResult none = h.commandLine({zero.get(), zero.get()});
  EXPECT_EQ(none.sizes[3], 0);
  EXPECT_TRUE(static_cast<uint32_t>(none.sizes[31]) & 0x2u);
  std::vector<std::string> w = h.warnings();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NE(w[0].find("sizes 00"), std::string::npos);
  EXPECT_NE(w[1].find("sizes 11"), std::string::npos);
}

TEST(SetUp, VersionRecordThatIsNotTheEnginesIsACommandLineCall) {
  BlockHarness h("tst_entryblock");
  TesStruct *S = h.makeRecord();
  qy::ArrayPtr version = tes::makeVersionRecord(S);
  qyGetPr(version.get())[2] = 8480228.0;
  SetUpResult r = h.setUpWith(version.get());
  ASSERT_TRUE(r.outcome.ok);
  EXPECT_EQ(tqGetMethodTable(S)->mdlStart, nullptr);  // the engine record was not touched
  EXPECT_EQ(static_cast<uint32_t>(r.sizes[31]) & 0x1u, 0u);
}

TEST(SetUp, VersionRecordPointingAtAnythingButALiveRecordIsNotTrusted) {
  BlockHarness h("tst_entryblock");
  // A decoy that is not a host record: it must not be read or written.
  std::vector<unsigned char> decoy(4096, 0xAB);
  const std::vector<unsigned char> before = decoy;
  auto address = reinterpret_cast<uint64_t>(decoy.data());
  qy::ArrayPtr version(qyCreateDoubleMatrix(3, 1, qyREAL));
  double *d = qyGetPr(version.get());
  d[0] = static_cast<int32_t>(static_cast<uint32_t>(address));
  d[1] = static_cast<int32_t>(static_cast<uint32_t>(address >> 32));
  d[2] = kVersion;
  SetUpResult r = h.setUpWith(version.get());
  ASSERT_TRUE(r.outcome.ok);
  EXPECT_EQ(r.sizes.size(), 40u);  // the stand-alone answer
  EXPECT_EQ(decoy, before);

  // A record that the host has destroyed is no longer trusted either.
  h.makeRecord();
  TesStruct *model = tes::createModelRecord("other_model");
  TesStruct *gone = tes::createBlockRecord(model, {"tst_entryblock", "other_model/b", {}});
  qy::ArrayPtr stale = tes::makeVersionRecord(gone);
  tes::destroyRecord(gone);
  SetUpResult r2 = h.setUpWith(stale.get());
  tes::destroyRecord(model);
  EXPECT_TRUE(r2.outcome.ok);
  EXPECT_EQ(static_cast<uint32_t>(r2.sizes[31]) & 0x1u, 0u);
}

struct ArgumentErrorCase {
  const char *what;
  int nlhs;
  int nrhs;
  std::function<qy::ArrayPtr()> flag;
  const char *id;
  std::vector<std::string> args;
};

TEST(SetUp, ArgumentErrorsAreRaisedThroughTheHostLanguage) {
  const std::string lib = "ZEB level2 Y-function \"tst_entryblock\"";
  const std::vector<ArgumentErrorCase> cases = {
      {"three arguments", 1, 3, [] { return scalar(0); },
       "Tessaryn:YFunctions:TesStructTooFewRHSArguments", {lib, "4"}},
      {"two outputs", 2, 4, [] { return scalar(0); },
       "Tessaryn:YFunctions:TesStructTooManyLHSArguments", {lib}},
      {"fractional flag", 1, 4, [] { return scalar(0.5); },
       "Tessaryn:YFunctions:TesStructForthRHSArgIsNotInteger", {lib}},
      {"1x2 flag", 1, 4, [] { return qy::ArrayPtr(qyCreateDoubleMatrix(1, 2, qyREAL)); },
       "Tessaryn:YFunctions:TesStructForthRHSArgIsNotInteger", {lib}},
      {"complex flag", 1, 4, [] { return qy::ArrayPtr(qyCreateDoubleMatrix(1, 1, qyCOMPLEX)); },
       "Tessaryn:YFunctions:TesStructForthRHSArgIsNotInteger", {lib}},
      {"text flag", 1, 4, [] { return qy::ArrayPtr(qyCreateString("0")); },
       "Tessaryn:YFunctions:TesStructForthRHSArgIsNotInteger", {lib}},
      {"logical flag", 1, 4, [] { return qy::ArrayPtr(qyCreateLogicalScalar(0)); },
       "Tessaryn:YFunctions:TesStructForthRHSArgIsNotInteger", {lib}},
      {"huge flag", 1, 4, [] { return scalar(1e300); },
       "Tessaryn:YFunctions:TesStructForthRHSArgIsNotInteger", {lib}},
      {"flag 2", 1, 4, [] { return scalar(2); },
       "Tessaryn:YFunctions:TesStructInvalidFlagPassedToYfcn", {lib}},
  };
  for (const auto &c : cases) {
    BlockHarness h("tst_entryblock");
    h.makeRecord();
    qy::ArrayPtr version = tes::makeVersionRecord(h.record());
    qy::ArrayPtr flag = c.flag();
    SetUpResult r = h.setUpWith(version.get(), c.nlhs, c.nrhs, flag.get());
    EXPECT_FALSE(r.outcome.ok) << c.what;
    EXPECT_EQ(r.outcome.id, c.id) << c.what;
    EXPECT_EQ(r.outcome.args, c.args) << c.what;
    EXPECT_TRUE(r.sizes.empty()) << c.what;
    EXPECT_EQ(tqGetMethodTable(h.record())->mdlStart, nullptr) << c.what;
  }
}

TEST(SetUp, RecordOfAnotherLibraryIsRefused) {
  BlockHarness h("tst_entryblock");
  h.makeRecord({}, "blk_other");
  SetUpResult r = h.setUp();
  EXPECT_FALSE(r.outcome.ok);
  EXPECT_EQ(r.outcome.id, "Tessaryn:YFunctions:TesStructYFunctionNameMismatch");
  EXPECT_EQ(r.outcome.args, (std::vector<std::string>{"tst_entryblock", "blk_other"}));
  EXPECT_EQ(tqGetMethodTable(h.record())->mdlStart, nullptr);
}

TEST(SetUp, SizesMethodFailureKeepsTheSizeVector) {
  BlockHarness h("tst_entryblock");
  h.makeRecord({1, 1, 4});  // the sizes method throws std::bad_alloc
  SetUpResult r = h.setUp();
  ASSERT_TRUE(r.outcome.ok);
  EXPECT_EQ(r.sizes.size(), 40u);
  ASSERT_TRUE(h.error());
  EXPECT_EQ(h.error()->id, "dspshared:block:memoryAllocationFailed");
  EXPECT_EQ(h.error()->args.at(0).value, "entry_model/tst_entryblock");
}

TEST(SetUp, ApiVersion) {
  BlockHarness h("tst_entryblock");
  auto fn = reinterpret_cast<zebApiVersionPtr>(h.lib().symbol("zebfilerequiredapiversion"));
  ASSERT_NE(fn, nullptr);
  int release = 0, flags = 0;
  fn(&release, &flags);
  EXPECT_EQ(release, 200828);
  EXPECT_EQ(flags, 0x8000000);
}

// The matrix-dimension shim, reached from the block's sizes method: a recording dimension setter
// in place of the host's shows what it hands over.
std::vector<std::vector<int>> g_setterCalls;  // width, then the dimensions
int recordingSetter(TesStruct *, int, const DimsInfo *info) {
  std::vector<int> call{info->width};
  for (int i = 0; i < info->numDims; ++i) call.push_back(info->dims[i]);
  g_setterCalls.push_back(call);
  return 1;
}

TEST(SetUp, MatrixDimensionsThroughTheShim) {
  struct Case {
    int rows, cols;
    std::string result;
    std::vector<std::vector<int>> calls;
  };
  const std::vector<Case> cases = {
      {-1, 5, "matrix 1", {{-1, -1, 5}}},
      {3, 0x7ffffffe, "matrix 1", {{0x7ffffffe, 3, 0x7ffffffe}}},
      {65536, 65536, "matrix 0", {}},  // overflow: the setter is not called
      {2, 3, "matrix 1", {{6, 2, 3}}},
      {3, 0, "matrix 1", {{0, 3, 0}}},  // no column count to divide by
  };
  for (const Case &c : cases) {
    BlockHarness h("tst_entryblock");
    TesStruct *S = h.makeRecord({1, 1, 12, double(c.rows), double(c.cols)});
    tqGetCallInfo(S)->setInputPortDims = recordingSetter;
    g_setterCalls.clear();
    h.setUp();
    ASSERT_FALSE(h.warnings().empty());
    EXPECT_NE(h.warnings()[0].find(c.result), std::string::npos) << c.rows << "x" << c.cols;
    EXPECT_EQ(g_setterCalls, c.calls) << c.rows << "x" << c.cols;
  }
  // Without a dimension setter (a command-line record) the shim answers 1.
  BlockHarness h("tst_entryblock");
  qy::ArrayPtr one = scalar(1), probe = scalar(12), r = scalar(2), c = scalar(3);
  h.commandLine({one.get(), one.get(), probe.get(), r.get(), c.get()});
  EXPECT_NE(h.warnings().at(0).find("matrix 1"), std::string::npos);
}

}  // namespace
}  // namespace entry_test
