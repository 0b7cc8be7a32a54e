// The adaptor as a facade over its record: accessors, callbacks in adaptor form, MEROTesCommon
// on the adaptor, and the compiled fixed-point information struct.
#include <MEROTesCommon.h>
#include <gtest/gtest.h>
#include <msgids/system_msg_ids.h>
#include <zeb.h>

#include "adaptor_fixture.h"

namespace {

TEST(Adaptor, AccessorsReadAndWriteTheRecord) {
  AdaptorFixture f(params({3.5, 2.0}));
  auto *A = f.A();
  EXPECT_EQ(sysobj::SysObjAdaptorYFun::ofRecord(f.S()), A);
  EXPECT_EQ(sysobj::SysObjAdaptorYFun::live(A), A);
  EXPECT_EQ(sysobj::SysObjAdaptorYFun::live(f.S()), nullptr);
  ASSERT_TRUE(sysobj::tqSetNumInputPorts(A, 2));
  EXPECT_EQ(tqGetNumInputPorts(f.S()), 2);
  EXPECT_EQ(sysobj::tqGetNumInputPorts(A), 2);
  EXPECT_DOUBLE_EQ(qyGetScalar(sysobj::tqGetYFcnParam(A, 0)), 3.5);
  EXPECT_EQ(sysobj::tqGetYFcnParam(A, 2), nullptr);
  int rows = 4, cols = 3;
  EXPECT_TRUE(sysobj::tqSetInputPortMatrixDimensions(A, 1, rows, cols));
  EXPECT_EQ(sysobj::tqGetInputPortWidth(A, 1), 12);
  int payload = 0;
  sysobj::tqSetUserData(A, &payload);
  EXPECT_EQ(tqGetUserData(f.S()), &payload);
  int logging = 99;
  sysobj::tqGetMinMaxOverflowLogging(A, &logging);
  EXPECT_EQ(logging, 3);  // no logging on a fresh model
  // The TesStruct overloads reach the same record.
  EXPECT_EQ(sysobj::tqGetNumInputPorts(f.S()), 2);
}

struct Seen {
  static inline sysobj::SysObjAdaptorYFun *adaptor = nullptr;
  static inline int port = -1, mode = -1, ruleOut = -1;
};

TEST(Adaptor, CallbacksRegisteredInAdaptorFormReceiveTheAdaptor) {
  AdaptorFixture f;
  auto *A = f.A();
  sysobj::tqSetNumInputPorts(A, 1);
  sysobj::tqSetNumOutputPorts(A, 1);
  ASSERT_TRUE(sysobj::tqRegMdlSetInputPortDimensionsModeFcn(
      A, [](sysobj::SysObjAdaptorYFun *a, int port, int mode) {
        Seen::adaptor = a;
        Seen::port = port;
        Seen::mode = mode;
      }));
  tes::proposeInputDimensionsMode(f.S(), 0, 1);
  EXPECT_EQ(Seen::adaptor, A);
  EXPECT_EQ(Seen::port, 0);
  EXPECT_EQ(Seen::mode, 1);

  static const int inputs[] = {0};
  sysobj::DimsDependInfo_T rule{inputs, 1, [](sysobj::SysObjAdaptorYFun *, int out) { Seen::ruleOut = out; },
                                nullptr};
  ASSERT_TRUE(sysobj::tqAddOutputDimsDependencyRule(A, 0, &rule));
  EXPECT_FALSE(sysobj::tqAddOutputDimsDependencyRule(A, 5, &rule));
  EXPECT_NE(f.S()->dimsRules.size(), 0u);
  f.S()->dimsRules.front().simRule(f.S(), 0);
  EXPECT_EQ(Seen::ruleOut, 0);
}

TEST(MEROTesCommon, ErrorsGoToTheRecordAsSystemIds) {
  AdaptorFixture f;
  resource_core::BaseMsgID id;
  MEROTesCommon::dspError(f.A(), sysmsg::sgnFixptWdLenWrong1MsgID(id, "accumulator"));
  ASSERT_NE(sysobj::tqGetErrorStatus(f.A()), nullptr);
  std::vector<std::string> args;
  EXPECT_EQ(f.takeError(&args), "dspshared:system:sgnFixptWdLenWrong1");
  EXPECT_EQ(args, std::vector<std::string>{"accumulator"});
}

TEST(MEROTesCommon, WarningsCarryNoBlockPrefix) {
  AdaptorFixture f;
  zeb::WarningCollector warnings;
  resource_core::BaseMsgID id;
  MEROTesCommon::dspWarning(f.A(), sysmsg::excessiveMemoryReqMsgID(id));
  MEROTesCommon::dspWarning(id);
  ASSERT_EQ(warnings.warnings().size(), 2u);
  for (const auto &w : warnings.warnings()) {
    EXPECT_EQ(w.find("block '"), std::string::npos) << w;
    EXPECT_NE(w.find("excessiveMemoryReq"), std::string::npos) << w;
  }
}

TEST(MEROTesCommon, ViewsAndCheckersRunOnTheAdaptorsRecord) {
  std::vector<qy::ArrayPtr> p;
  p.push_back(row({0.5, -2.0, 1.0}));
  p.push_back(scalar(16.5));
  AdaptorFixture f(std::move(p));
  resource_core::BaseMsgID name;
  MEROTesCommon::dspParam coefficients(f.A(), 0, 0, sysmsg::mapBlkCoefficientMsgID(name));
  EXPECT_EQ(coefficients.getNumberOfElements(), 3);
  EXPECT_EQ(coefficients.getBestPrecisionFracLength(16, true), 14);  // -2 needs two integer bits
  MEROTesCommon::dspParamCheckerID wordLength = MEROTesCommon::dspGetWordLengthChecker(0, 2, 128);
  EXPECT_FALSE(wordLength.check(f.A(), 1, sysmsg::mapBlkWordLengthMsgID(name), 1, 0));
  EXPECT_EQ(f.takeError(), "");  // silent mode reports nothing
  EXPECT_FALSE(wordLength.check(f.A(), 1, name, 0, 0));
  std::vector<std::string> args;
  EXPECT_EQ(f.takeError(&args).rfind("dsphost:param:", 0), 0u);
  EXPECT_NE(std::find(args.begin(), args.end(), "dspshared:systemmessagefragment:mapBlkWordLength"), args.end());
}

TEST(MEROTesCommon, PortAndTypeHelpersRunOnTheAdaptorsRecord) {
  AdaptorFixture f;
  auto *A = f.A();
  sysobj::tqSetNumInputPorts(A, 1);
  sysobj::tqSetNumOutputPorts(A, 1);
  ASSERT_TRUE(MEROTesCommon::dspSetOutputPortFixpt(A, 0, 16, 15, 1, 2));
  EXPECT_TRUE(MEROTesCommon::isOutputPortFixpt(A, 0));
  EXPECT_EQ(MEROTesCommon::dspGetOutputPortWordLength(A, 0), 16);
  EXPECT_EQ(MEROTesCommon::dspGetOutputPortFracLength(A, 0), 15);
  EXPECT_TRUE(MEROTesCommon::dspIsDataTypeSupported(A, tes::kTypeDouble, 0, 0, nullptr, 3, 0));
  EXPECT_FALSE(MEROTesCommon::dspIsDataTypeSupported(A, tes::kTypeInt8, 0, 0, nullptr, 3, 0));
  EXPECT_EQ(f.takeError(), "dsphost:dataType:unsupported");
  EXPECT_EQ(MEROTesCommon::tsGetDefaultDataTypeFromBlockContext(A), tes::kTypeDouble);
  void *p = MEROTesCommon::tsCalloc(A, 4, sizeof(double));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(static_cast<double *>(p)[3], 0.0);
  MEROTesCommon::tsFree(p);
}

TEST(MEROTesCommon, CompiledFixedPointInfoIsAStructOfSignedWordAndFractionLengths) {
  AdaptorFixture f;
  const int fixpt = MEROTesCommon::dspGetFixPtDataTypeIDFromAttribs(f.A(), 1, 24, 10, 2);
  const int ufix = MEROTesCommon::dspGetFixPtDataTypeIDFromAttribs(f.A(), 0, 8, -2, 2);
  ASSERT_GE(fixpt, tes::kFirstRegisteredType);
  std::map<std::string, int> info{{"OutputDataType", tes::kTypeDouble},
                                  {"AccumulatorDataType", fixpt},
                                  {"ProductDataType", ufix},
                                  {"StateDataType", tes::kTypeInt16},
                                  {"IndexDataType", tes::kTypeUint32}};
  qy::ArrayPtr s(MEROTesCommon::dspGetCompiledFixedPointInfoStruct(f.A(), info));
  ASSERT_TRUE(qyIsStruct(s.get()));
  ASSERT_EQ(qyGetNumberOfFields(s.get()), 5);
  EXPECT_STREQ(qyGetFieldNameByNumber(s.get(), 0), "AccumulatorDataType");  // map order
  auto rowOf = [&](const char *name) {
    const double *v = qyGetPr(qyGetField(s.get(), 0, name));
    return std::vector<double>(v, v + 3);
  };
  EXPECT_EQ(rowOf("AccumulatorDataType"), (std::vector<double>{1, 24, 10}));
  EXPECT_EQ(rowOf("ProductDataType"), (std::vector<double>{0, 8, -2}));
  EXPECT_EQ(rowOf("OutputDataType"), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(rowOf("StateDataType"), (std::vector<double>{1, 16, 0}));
  EXPECT_EQ(rowOf("IndexDataType"), (std::vector<double>{0, 32, 0}));
}

}  // namespace
