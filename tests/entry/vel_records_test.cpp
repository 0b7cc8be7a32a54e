// Old-style code-generation records, written by a block build's mdlVEL (method code 119)
// through writers that record every call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_harness.h"

namespace entry_test {
namespace {

using Log = std::vector<std::string>;

std::string valueText(int type, const void *value, int dtype) {
  if (!value) return "null";
  if (type == 1) return static_cast<const char *>(value);
  if (type == 3) return std::to_string(*static_cast<const double *>(value));
  if (type == 6 && dtype == tes::kTypeInt32) return std::to_string(*static_cast<const int *>(value));
  return "data";
}

int textWriter(void *ctx, const char *text, const void *, const void *) {
  static_cast<Log *>(ctx)->push_back(std::string("text ") + text);
  return 1;
}
int pairWriter(void *ctx, int type, const char *name, const void *value, int dtype, int rows,
               int cols) {
  static_cast<Log *>(ctx)->push_back("pair " + std::to_string(type) + " " + name + " " +
                                     valueText(type, value, dtype) + " " + std::to_string(dtype) +
                                     " " + std::to_string(rows) + "x" + std::to_string(cols));
  return 1;
}
int paramWriter(void *ctx, int type, const char *name, const void *second, const void *, int dtype,
                int rows, int cols) {
  static_cast<Log *>(ctx)->push_back("param " + std::to_string(type) + " " + name + " " +
                                     (second ? "second" : "nosecond") + " " + std::to_string(dtype) +
                                     " " + std::to_string(rows) + "x" + std::to_string(cols));
  return 1;
}

struct Scenario {
  Log written;
  std::vector<std::string> results;
  std::string error;
  std::vector<std::string> errorArgs;
};

Scenario runScenario(int scenario, int declaredRWork = 0) {
  BlockHarness h("tst_entryminimal");
  TesStruct *S = h.makeRecord({double(scenario), double(declaredRWork)});
  Scenario out;
  TesCallInfo *ci = tqGetCallInfo(S);
  ci->writeText = textWriter;
  ci->writePair = pairWriter;
  ci->writeParam = paramWriter;
  ci->writerContext = &out.written;
  EXPECT_TRUE(h.setUp().outcome.ok);
  h.clearWarnings();
  EXPECT_TRUE(h.call(119).ok);
  for (const std::string &w : h.warnings()) out.results.push_back(w.substr(w.find("': ") + 3));
  if (auto d = h.error()) {
    out.error = d->id;
    for (const auto &a : d->args) out.errorArgs.push_back(a.value);
  }
  return out;
}

const std::string kPrefix = "Tessaryn:YFunctions:";

TEST(VELRecords, NothingToWrite) {
  Scenario s = runScenario(1);
  EXPECT_TRUE(s.written.empty());
  EXPECT_EQ(s.results, (std::vector<std::string>{"result 0", "result 1"}));
}

TEST(VELRecords, SettingsRecord) {
  Scenario s = runScenario(2);
  EXPECT_EQ(s.written, (Log{"text YFcnParamSettings {", "pair 6 QMode 3 6 1x1",
                            "pair 3 Gain 1.500000 0 1x1", "pair 4 Coeffs data 0 2x1",
                            "pair 5 Empty null 0 0x0", "text }"}));
  EXPECT_EQ(s.results, (std::vector<std::string>{"result 1"}));
  EXPECT_EQ(s.error, "");
}

TEST(VELRecords, ShapeFailures) {
  struct Case {
    int scenario;
    Log written;
    std::vector<std::string> results;
    std::string error;
  };
  const std::vector<Case> cases = {
      {3, {"text YFcnParamSettings {"}, {"result 0"}, "TesStructInvalidVELPairDimension"},
      {4, {"pair 4 V null 0 0x1"}, {"result 1", "result 0"}, "TesStructNullVELPair"},
      {5, {"pair 10 C data 1 1x2"}, {"result 1", "result 0"}, "TesStructNullVELPair"},
      {7, {}, {"result 0"}, "TesStructInvalidVELWorkVectorName"},
      {8, {"param 4 P second 0 2x1"}, {"result 1", "result 0"}, "TesStructInvalidVELParamValueType"},
      {9, {"text YFcnParamSettings {"}, {"result 0", "result 0"}, "TesStructInvalidVELPairValueType"},
      {10, {}, {"result 0"}, "TesStructInvalidVELPairName"},
  };
  for (const Case &c : cases) {
    Scenario s = runScenario(c.scenario);
    EXPECT_EQ(s.written, c.written) << c.scenario;
    EXPECT_EQ(s.results, c.results) << c.scenario;
    EXPECT_EQ(s.error, kPrefix + c.error) << c.scenario;
  }
}

TEST(VELRecords, WorkVectorRecords) {
  const Log records = {"pair 6 NumRWorkDefines 2 6 1x1",
                       "text RWorkDefine {",
                       "pair 1 Name a 0 1x1",
                       "pair 6 Width 3 6 1x1",
                       "pair 6 StartIndex 0 6 1x1",
                       "text }",
                       "text RWorkDefine {",
                       "pair 1 Name b 0 1x1",
                       "pair 6 Width 4 6 1x1",
                       "pair 6 StartIndex 3 6 1x1",
                       "text }"};
  Scenario fits = runScenario(6, 7);
  EXPECT_EQ(fits.written, records);
  EXPECT_EQ(fits.results, (std::vector<std::string>{"result 1"}));
  EXPECT_EQ(fits.error, "");

  Scenario mismatch = runScenario(6, 8);
  EXPECT_EQ(mismatch.written, records);  // what was written stays written
  EXPECT_EQ(mismatch.results, (std::vector<std::string>{"result 0"}));
  EXPECT_EQ(mismatch.error, kPrefix + "TesStructVELWorkVectorSizeMismatch");
  EXPECT_EQ(mismatch.errorArgs, (std::vector<std::string>{"RWork", "7", "RWork", "8"}));
}

}  // namespace
}  // namespace entry_test
