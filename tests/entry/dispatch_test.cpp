// Method codes through a real block build: which method the dispatcher reaches, and the host
// diagnostic it leaves when there is none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_harness.h"

namespace entry_test {
namespace {

constexpr const char *kInvalidFlag = "Tessaryn:YFunctions:TesStructInvalidFlagInTessarynC";
constexpr const char *kUnexpected = "Tessaryn:YFunctions:TesStructUnexpectedFunctionCall";

// The texts the block said, without the "block '<path>': " prefix.
std::vector<std::string> said(const BlockHarness &h) {
  std::vector<std::string> out;
  for (const std::string &w : h.warnings()) {
    size_t at = w.find("': ");
    out.push_back(at == std::string::npos ? w : w.substr(at + 3));
  }
  return out;
}

class Dispatch : public ::testing::Test {
 protected:
  Dispatch() : h("tst_entryblock") {
    h.makeRecord({1, 1});
    EXPECT_TRUE(h.setUp().outcome.ok);
    h.clearWarnings();
  }
  // The engine ends every run with terminate, which deletes the cache a start made.
  ~Dispatch() override { h.call(107); }
  // Calls the code on a clean record and returns what the block said.
  std::vector<std::string> run(double code, tes::CallArgs args = {}) {
    h.clearWarnings();
    h.clearError();
    zeb::CallOutcome out = h.call(code, args);
    EXPECT_TRUE(out.ok) << code << " " << out.id;
    return said(h);
  }
  std::string errorId() const { return h.error() ? h.error()->id : std::string("(none)"); }
  std::string errorArg() const {
    return h.error() && !h.error()->args.empty() ? h.error()->args[0].value : std::string();
  }
  BlockHarness h;
};

TEST_F(Dispatch, RegisteredMethodsGetTheirArguments) {
  DimsInfo dims = tqGetDefaultDimsInfo();
  int six = 6;
  dims.width = 6;
  dims.numDims = 1;
  dims.dims = &six;
  int handle = 0;
  struct Case {
    double code;
    tes::CallArgs args;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {102, {}, {"initConditions"}},
      {111, {}, {"workWidths"}},
      {112, {}, {"checkParameters"}},
      {113, {0, 4}, {"inType 0 4"}},
      {114, {0, 7}, {"outType 0 7"}},
      {122, {0, 0, nullptr, 0.5, 0.25}, {"inSampleTime 0 0.500000 0.250000"}},
      {126, {0, 0, &dims}, {"inDims 0 6"}},
      {127, {0, 0, &dims}, {"outDims 0 6"}},
      {132, {}, {"defaultTypes"}},
      {135, {0, 0, &handle}, {"codeGen handle"}},
      {140, {}, {"disable"}},
      {142, {3}, {"pass 3"}},
      {149, {0, 9}, {"inSymbolic 0 9"}},
      {153, {}, {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(run(c.code, c.args), c.expected) << c.code;
    EXPECT_EQ(errorId(), "(none)") << c.code;
  }
}

TEST_F(Dispatch, CodesWithoutAMethodGiveTheirDiagnostics) {
  struct Case {
    double code;
    std::string id;
    std::string arg;
  };
  const std::vector<Case> cases = {
      {100, kInvalidFlag, ""},
      {154, kInvalidFlag, ""},
      {106, kInvalidFlag, ""},
      {-104, kInvalidFlag, ""},
      {119, kInvalidFlag, ""},  // this build has no old-style writer
      {130, kInvalidFlag, ""},  // nor a Jacobian
      {148, kInvalidFlag, ""},
      {103, "Tessaryn:YFunctions:TesStructNoMdlGetTimeOfNextVarHit", ""},
      {108, "Tessaryn:YFunctions:TesStructNoMdlZeroCrossings", ""},
      {144, "Tessaryn:YFunctions:TesStructUnexpectedGetTesState", ""},
      {145, "Tessaryn:YFunctions:TesStructUnexpectedSetTesState", ""},
      {115, kUnexpected, "mdlSetInputPortWidth"},  // flag bit 0 selects dimension methods
      {116, kUnexpected, "mdlSetOutputPortWidth"},
      {123, kUnexpected, "mdlSetOutputPortSampleTime"},
      {131, kUnexpected, "mdlSetDefaultPortDimensionInfo"},
      {133, kUnexpected, "mdlSetDefaultPortComplexSignals"},
      {150, kUnexpected, "mdlSetOutputPortSymbolicDimensions"},
  };
  for (const Case &c : cases) {
    EXPECT_TRUE(run(c.code).empty()) << c.code;
    EXPECT_EQ(errorId(), c.id) << c.code;
    EXPECT_EQ(errorArg(), c.arg) << c.code;
  }
}

TEST_F(Dispatch, UnexpectedCallDiagnosticSitsInTheMessageBuffer) {
  run(115);
  TesStruct *S = h.record();
  EXPECT_EQ(tqGetErrorStatus(S), tqGetMessageBuffer(S));
  EXPECT_EQ(tqGetCallInfo(S)->flags & tes::kCallFlagNoError, 0u);
}

TEST_F(Dispatch, FractionalMethodCodeIsTruncated) {
  run(117);
  EXPECT_EQ(run(104.9), (std::vector<std::string>{"run 1"}));
}

TEST_F(Dispatch, EmptyTableEntryOfAMethodTheBuildHasIsAnUnexpectedCall) {
  tqGetMethodTable(h.record())->mdlUpdate = nullptr;
  tqGetMethodTable(h.record())->mdlInitializeConditions = nullptr;
  EXPECT_TRUE(run(105).empty());
  EXPECT_EQ(errorId(), kUnexpected);
  EXPECT_EQ(errorArg(), "mdlUpdate");
  run(102);
  EXPECT_EQ(errorArg(), "mdlInitializeConditions");
}

TEST_F(Dispatch, OutputsAndUpdateGetTheTaskFromTheCallIndex) {
  run(117);
  EXPECT_EQ(run(105, {-2}), (std::vector<std::string>{"update -2"}));
  EXPECT_EQ(run(105, {5}), (std::vector<std::string>{"update 0"}));
  EXPECT_EQ(run(104), (std::vector<std::string>{"run 1"}));
}

TEST_F(Dispatch, CacheLifecycle) {
  EXPECT_TRUE(run(104).empty());  // no cache before start: nothing runs
  EXPECT_TRUE(run(107).empty());  // terminate with no cache does nothing
  run(117);
  EXPECT_EQ(run(118), (std::vector<std::string>{"refresh"}));
  EXPECT_EQ(run(104), (std::vector<std::string>{"run 1"}));
  EXPECT_EQ(run(107), (std::vector<std::string>{"cache destroyed"}));
  EXPECT_EQ(tqGetUserData(h.record()), nullptr);
  EXPECT_TRUE(run(107).empty());  // a second terminate finds nothing to delete
}

TEST_F(Dispatch, PropagationStockMethods) {
  TesStruct *S = h.record();
  run(128, {0, -1});
  EXPECT_EQ(tqGetInputPortFrameData(S, 0), -1);
  EXPECT_EQ(tqGetOutputPortFrameData(S, 0), -1);
  run(128, {0, 3});  // value AND 1
  EXPECT_EQ(tqGetInputPortFrameData(S, 0), 1);
  EXPECT_EQ(tqGetOutputPortFrameData(S, 0), 1);
  run(120, {0, 1});
  EXPECT_EQ(tqGetInputPortComplexSignal(S, 0), 1);
  EXPECT_EQ(tqGetOutputPortComplexSignal(S, 0), 1);
  run(101);
  EXPECT_EQ(tqGetSampleTime(S, 0), -1.0);
  EXPECT_EQ(tqGetOffsetTime(S, 0), 0.0);
}

TEST_F(Dispatch, BadMethodCodeArraysAreInvalidFlags) {
  qy::ArrayPtr emptyCode = empty();
  qy::ArrayPtr text(qyCreateString("104"));
  qy::ArrayPtr nan = scalar(qyGetNaN());
  for (qyArray *code : {emptyCode.get(), text.get(), nan.get(), static_cast<qyArray *>(nullptr)}) {
    h.clearError();
    EXPECT_TRUE(h.callWithCodeArray(code).ok);
    EXPECT_EQ(errorId(), kInvalidFlag);
  }
}

TEST_F(Dispatch, ExceptionsOfBlockMethodsBecomeTheErrorStatus) {
  struct Case {
    double fault;
    double code;
    std::string id;
    std::string firstArg;
  };
  const std::vector<Case> cases = {
      {1, 117, "dspshared:block:memoryAllocationFailed", "entry_model/tst_entryblock"},
      {2, 112, "dspshared:block:rtpAllocFailed", "entry_model/tst_entryblock"},
      {3, 112, "dsphost:internal:exception", "checker broke"},
  };
  for (const Case &c : cases) {
    h.makeRecord({1, 1, c.fault});
    ASSERT_TRUE(h.setUp().outcome.ok);
    zeb::CallOutcome out = h.call(c.code);
    EXPECT_TRUE(out.ok) << "an exception crossed zebFunction: " << out.id;
    EXPECT_EQ(errorId(), c.id);
    EXPECT_EQ(errorArg(), c.firstArg);
  }
}

// The host's port-method wrapper takes width and dimension calls when its flag is set.
struct WrapperCall {
  int port;
  void *arg;
  void *method;
};
std::vector<WrapperCall> g_wrapperCalls;
void wrapperEntry(TesStruct *, int port, void *arg, void *method) {
  g_wrapperCalls.push_back({port, arg, method});
}

TEST_F(Dispatch, PortMethodWrapper) {
  TesPortMethodWrapper wrapper{wrapperEntry, wrapperEntry, nullptr};
  TesHostInfo *host = tqGetHostInfo(h.record());
  host->wrapperFlag = 1;
  host->wrapper = &wrapper;
  DimsInfo dims = tqGetDefaultDimsInfo();
  g_wrapperCalls.clear();
  EXPECT_TRUE(run(126, {0, 0, &dims}).empty());  // the block's method is not called directly
  ASSERT_EQ(g_wrapperCalls.size(), 1u);
  EXPECT_EQ(g_wrapperCalls[0].arg, &dims);
  EXPECT_EQ(g_wrapperCalls[0].method, nullptr);
  host->wrapperFlag = 0;
  host->wrapper = nullptr;
}

TEST(DispatchMinimal, BuildWithoutTheMethodsAnswersInvalidFlag) {
  BlockHarness h("tst_entryminimal");
  h.makeRecord({0, 0});
  ASSERT_TRUE(h.setUp().outcome.ok);
  EXPECT_EQ(tqGetMethodTable(h.record())->mdlVEL != nullptr, true);
  EXPECT_EQ(tqGetMethodExtension(h.record())->mdlVELCG, nullptr);
  for (double code : {105.0, 118.0, 135.0, 140.0}) {
    h.clearError();
    h.call(code);
    ASSERT_TRUE(h.error()) << code;
    EXPECT_EQ(h.error()->id, kInvalidFlag) << code;
  }
  // Registered methods that every build has a case for are unexpected calls instead.
  h.clearError();
  h.call(117);
  ASSERT_TRUE(h.error());
  EXPECT_EQ(h.error()->id, kUnexpected);
  EXPECT_EQ(h.error()->args.at(0).value, "mdlStart");
}

}  // namespace
}  // namespace entry_test
