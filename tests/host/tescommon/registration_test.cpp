// Parameter registration: the count check and the parameter checks it runs on engine records.
#include <tescommon/registration.h>

#include "record_fixture.h"

namespace {

using tctest::RecordTest;
using tctest::scalar;

int checkCalls = 0;
void failingCheck(TesStruct *S) {
  ++checkCalls;
  tqSetErrorStatus(S, "parameters are wrong");
}
void passingCheck(TesStruct *) { ++checkCalls; }

class Registration : public RecordTest {
 protected:
  void withParams(int n) {
    std::vector<qy::ArrayPtr> p;
    for (int i = 0; i < n; ++i) p.push_back(scalar(i));
    makeRecord(std::move(p));
    checkCalls = 0;
  }
};

TEST_F(Registration, CountMismatchIsReportedWithBothCounts) {
  withParams(2);
  EXPECT_FALSE(DSPTesCommon::registerYFunctionParams(rec(), 3));
  EXPECT_EQ(errorId(), "dsphost:param:countMismatch");
  EXPECT_EQ(errorArgs(), (std::vector<std::string>{"m/T", "3", "2"}));
  EXPECT_EQ(tqGetNumYFcnParams(rec()), 3);
}

TEST_F(Registration, EngineRecordsRunTheBlocksParameterCheck) {
  struct Case {
    TesVoidMethod check;
    int mode;
    bool result;
    int calls;
  } cases[] = {
      {nullptr, tes::kModeNormal, true, 0},
      {passingCheck, tes::kModeNormal, true, 1},
      {failingCheck, tes::kModeNormal, false, 1},
      {failingCheck, tes::kModeSizesOnly, true, 0},  // parameters not evaluated yet
      {failingCheck, tes::kModeGeneratedCode, false, 1},
  };
  for (const Case &c : cases) {
    withParams(2);
    tqGetMethodTable(rec())->mdlCheckParameters = c.check;
    model().simMode = c.mode;
    EXPECT_EQ(DSPTesCommon::registerYFunctionParams(rec(), 2), c.result);
    EXPECT_EQ(checkCalls, c.calls);
    EXPECT_EQ(tqGetErrorStatus(rec()) != nullptr, !c.result);
  }
}

TEST_F(Registration, StandaloneRecordsRunNoCheck) {
  qy::AllocationScope scope;
  qyArray *params[1] = {qyCreateDoubleScalar(1)};
  TesStruct *S = tes::createStandaloneRecord("blk_t", 1, params);
  tqGetMethodTable(S)->mdlCheckParameters = failingCheck;
  checkCalls = 0;
  EXPECT_TRUE(DSPTesCommon::registerYFunctionParams(S, 1));
  EXPECT_EQ(checkCalls, 0);
  EXPECT_FALSE(DSPTesCommon::registerYFunctionParams(S, 4));
  qyDestroyArray(params[0]);
}

}  // namespace
