// Records: creation, the live-record registry, stand-alone records and the version record.
#include <gtest/gtest.h>
#include <tes.h>

#include <cmath>
#include <cstdint>

namespace {

tes::RecordPtr makeBlock(TesStruct *root, const char *path = "m/Filter") {
  tes::BlockRecordSpec recordSpec;
  recordSpec.pluginName = "blk_test";
  recordSpec.blockPath = path;
  recordSpec.dialogParams.emplace_back(qyCreateDoubleScalar(2.0));
  recordSpec.dialogParams.emplace_back(qyCreateString("abc"));
  return tes::RecordPtr(tes::createBlockRecord(root, std::move(recordSpec)));
}

TEST(Record, BlockRecordSharesTheModelRootAndItsErrorStatus) {
  tes::RecordPtr root(tes::createModelRecord("m"));
  auto a = makeBlock(root.get(), "m/A");
  auto b = makeBlock(root.get(), "m/B");
  EXPECT_EQ(tqGetRootRecord(a.get()), root.get());
  EXPECT_STREQ(tqGetModelName(a.get()), "m");
  EXPECT_STREQ(tqGetPath(b.get()), "m/B");
  EXPECT_STREQ(tqGetPluginName(a.get()), "blk_test");
  EXPECT_TRUE(tqIsHooked(a.get()));
  EXPECT_NE(tqGetHostLink(a.get()), nullptr);
  EXPECT_EQ(tqGetYFcnParamsCount(a.get()), 2);
  EXPECT_EQ(qyGetScalar(tqGetYFcnParam(a.get(), 0)), 2.0);
  EXPECT_EQ(tqGetYFcnParam(a.get(), 2), nullptr);
  EXPECT_EQ(tqGetYFcnParam(a.get(), -1), nullptr);

  tqSetErrorStatus(a.get(), "broken");
  EXPECT_STREQ(tqGetErrorStatus(b.get()), "broken");  // one status per model
  EXPECT_EQ(tqGetCallInfo(a.get())->flags & tes::kCallFlagNoError, 0u);
  tes::clearErrorStatus(a.get());
  EXPECT_EQ(tqGetErrorStatus(b.get()), nullptr);
  b.reset();
  a.reset();
}

TEST(Record, RegistryKnowsOnlyLiveHostBlockRecords) {
  tes::RecordPtr root(tes::createModelRecord("m"));
  auto a = makeBlock(root.get());
  TesStruct *address = a.get();
  EXPECT_TRUE(tesIsLiveRecord(address));
  EXPECT_FALSE(tes::isLiveRecord(root.get()));  // the model record is no block record
  EXPECT_FALSE(tes::isLiveRecord(nullptr));
  int local = 0;
  EXPECT_FALSE(tes::isLiveRecord(&local));
  a.reset();
  EXPECT_FALSE(tes::isLiveRecord(address));
}

TEST(Record, VersionRecordRebuildsTheAddress) {
  tes::RecordPtr root(tes::createModelRecord("m"));
  auto a = makeBlock(root.get());
  qy::ArrayPtr v = tes::makeVersionRecord(a.get());
  ASSERT_EQ(qyGetM(v.get()), 3);
  const double *d = qyGetPr(v.get());
  EXPECT_EQ(d[2], 8480229.0);
  // The entry layer truncates each word to a 32-bit int.
  auto low = static_cast<uint32_t>(static_cast<int32_t>(d[0]));
  auto high = static_cast<uint32_t>(static_cast<int32_t>(d[1]));
  auto rebuilt = reinterpret_cast<TesStruct *>((static_cast<uint64_t>(high) << 32) | low);
  EXPECT_EQ(rebuilt, a.get());
}

TEST(Record, StandaloneRecordIsReclaimedWithTheCallScope) {
  qy::ArrayPtr p0(qyCreateDoubleScalar(1.0)), p1(qyCreateDoubleScalar(5.0));
  qyArray *params[] = {p0.get(), p1.get()};
  {
    qy::AllocationScope scope;
    TesStruct *S = tes::createStandaloneRecord("blk_x", 2, params);
    EXPECT_TRUE(tqIsStandaloneRecord(S));
    EXPECT_EQ(tqGetRootRecord(S), S);
    EXPECT_STREQ(tqGetPath(S), "blk_x");
    EXPECT_EQ(tqGetYFcnParam(S, 1), p1.get());
    EXPECT_EQ(tqGetHostLink(S), nullptr);
    EXPECT_EQ(tqGetCallInfo(S)->service, nullptr);
    EXPECT_FALSE(tes::isLiveRecord(S));
    // Without service function and setters the sizes method still runs on defaults.
    EXPECT_TRUE(tqSetNumInputPorts(S, 1));
    EXPECT_EQ(tqSetInputPortMatrixDimensions(S, 0, 2, 3), 1);
    EXPECT_FALSE(tqSetNumRunTimeParams(S, 1));
    EXPECT_EQ(tqGetMinMaxOverflowLogging(S), 3);
    tqMdlUpdateIsEmpty(S, true);
    EXPECT_FALSE(S->updateIsEmpty);
  }  // address sanitizer reports a leak if the record survives the scope
}

TEST(Record, MessageBufferAndExtensionPointAtTheRecordsOwnStorage) {
  TesStruct S;
  EXPECT_EQ(tqGetMessageBuffer(&S), S.message);
  EXPECT_EQ(tqGetMethodExtension(&S)->symbolicDims, &S.symbolicDims);
  EXPECT_EQ(tqGetMethodExtension(&S)->jacobian, &S.jacobianExt);
  EXPECT_EQ(tqGetCallInfo(&S)->revision, 1);
  EXPECT_EQ(tqGetNumSampleTimes(&S), 1);
}

TEST(Record, CallArgumentsLandWhereTheDispatcherReadsThem) {
  TesStruct S;
  int marker = 0;
  tes::setCallArgs(&S, {3, 7, &marker, 0.5, 0.25});
  EXPECT_EQ(tqGetSizes(&S)[4], 3);
  EXPECT_EQ(tqGetCallIndex(&S), 3);
  EXPECT_EQ(tqGetIntArg(&S), 7);
  EXPECT_EQ(tqGetPtrArg(&S), &marker);
  EXPECT_EQ(tqGetCallSampleTime(&S), 0.5);
  EXPECT_EQ(tqGetCallOffsetTime(&S), 0.25);
}

TEST(Record, TunabilityCodesAndAttributeWord) {
  tes::RecordPtr root(tes::createModelRecord("m"));
  auto a = makeBlock(root.get());
  EXPECT_EQ(tqGetYFcnParamTunable(a.get(), 0), 1);  // tunable until declared otherwise
  EXPECT_TRUE(tqSetYFcnParamNotTunable(a.get(), 0));
  EXPECT_EQ(tqGetYFcnParamTunable(a.get(), 0), 0);
  EXPECT_EQ(tqGetYFcnParamAttributes(a.get(), 0) & 0x7u, 0x1u);  // bit 0 set, bits 1-2 clear
  EXPECT_TRUE(tqSetYFcnParamTunable(a.get(), 1, 2));
  EXPECT_NE(tqGetYFcnParamAttributes(a.get(), 1) & 0x6u, 0u);
  EXPECT_FALSE(tqSetYFcnParamTunable(a.get(), 1, 3));
  EXPECT_FALSE(tqSetYFcnParamTunable(a.get(), 2, 1));
  EXPECT_FALSE(tqSetNumYFcnParams(a.get(), -1));
  EXPECT_TRUE(tqSetNumYFcnParams(a.get(), 2));
  EXPECT_EQ(tqGetNumYFcnParams(a.get()), 2);
}

TEST(Record, ReplacingADialogParameterHandsBackTheOldValue) {
  tes::RecordPtr root(tes::createModelRecord("m"));
  auto a = makeBlock(root.get());
  qyArray *before = tqGetYFcnParam(a.get(), 0);
  qy::ArrayPtr old = tes::replaceDialogParameter(a.get(), 0, qy::ArrayPtr(qyCreateDoubleScalar(9)));
  EXPECT_EQ(old.get(), before);
  EXPECT_EQ(qyGetScalar(tqGetYFcnParam(a.get(), 0)), 9.0);
  EXPECT_EQ(tes::replaceDialogParameter(a.get(), 5, qy::ArrayPtr(qyCreateDoubleScalar(1))), nullptr);
}

TEST(Record, StoredSettingsAndModelQueries) {
  TesStruct S;
  tqSetOptions(&S, 0x2F280002u);
  EXPECT_EQ(tqGetOptions(&S), 0x2F280002u);
  EXPECT_EQ(static_cast<uint32_t>(tqGetSizes(&S)[23]), 0x2F280002u);
  tqSetWarnForFrameUpgrade(&S);
  EXPECT_NE(tqGetCallInfo(&S)->flags & 0x20000u, 0u);
  tqSetSimStateCompliance(&S, 1);  // alias spelling
  EXPECT_EQ(S.stateCompliance, 1);
  S.model->simMode = tes::kModeGeneratedCode;
  EXPECT_EQ(tqGetSimMode(&S), 2);  // alias spelling
  EXPECT_EQ(tqGetTesMode(&S), 2);
  EXPECT_FALSE(tqStrictBooleanCheckEnabled(&S));
  // Model override none/double/single/scaled is answered as 0 / 2 / 3 / 1.
  const int answers[] = {0, 2, 3, 1};
  for (int setting = 0; setting < 4; ++setting) {
    S.model->dataTypeOverride = setting;
    EXPECT_EQ(tqGetDataTypeOverride(&S), answers[setting]) << setting;
  }
}

TEST(Record, LogicSignalCallbackOfHostRecordsReadsTheModel) {
  tes::RecordPtr root(tes::createModelRecord("m"));
  auto a = makeBlock(root.get());
  TesMethodExtension *ext = tqGetMethodExtension(a.get());
  ASSERT_NE(ext->logicSignalsAreBoolean, nullptr);
  EXPECT_FALSE(ext->logicSignalsAreBoolean(tqGetDataTypeAccess(a.get())));
  root->model->logicSignalsAreBoolean = true;
  EXPECT_TRUE(ext->logicSignalsAreBoolean(tqGetDataTypeAccess(a.get())));
  EXPECT_TRUE(tqLogicSignalsAreBoolean(a.get()));
}

TEST(Record, AbsoluteTolerances) {
  TesStruct S;
  S.sizes[tes::kSizeNumContStates] = 2;
  setAbsTolerance(&S, 0, -1.0);
  EXPECT_EQ(tqGetErrorStatus(&S), nullptr);
  setAbsTolerance(&S, 1, 0.0);
  double *tol = getAbsTolerances(&S);
  ASSERT_NE(tol, nullptr);
  EXPECT_EQ(tol[1], 0.0);
  for (double bad : {-2.0, HUGE_VAL, std::nan("")}) {
    tes::clearErrorStatus(&S);
    setAbsTolerance(&S, 0, bad);
    EXPECT_STREQ(tqGetErrorStatus(&S), "Incorrect absolute tolerance value.") << bad;
  }
}

}  // namespace
