// The host service function: the codes blocks send and the "absent" answers.
#include <gtest/gtest.h>
#include <tes.h>

namespace {

class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    root.reset(tes::createModelRecord("m"));
    S.reset(tes::createBlockRecord(root.get(), tes::BlockRecordSpec{"blk_t", "m/T", {}}));
    ASSERT_TRUE(tqSetNumInputPorts(S.get(), 1));
    ASSERT_TRUE(tqSetNumOutputPorts(S.get(), 1));
  }
  void TearDown() override { S.reset(); }
  int send(int code, int index, void *block) {
    return tqGetCallInfo(S.get())->service(S.get(), code, index, block);
  }
  tes::RecordPtr root, S;
};

TEST_F(Services, AccessorCodesWithoutANamedUseKeepTheCallersPreset) {
  struct Case {
    int code;
    int preset;
  };
  // The caller presets the data block with the default; the host leaves it alone.
  for (Case c : {Case{20, 0}, Case{194, -1}, Case{42, -1}, Case{190, 0}, Case{307, 17},
                 Case{312, 5}, Case{236, -1}, Case{303, 0}, Case{183, '?'}}) {
    int block = c.preset;
    send(c.code, 0, &block);
    EXPECT_EQ(block, c.preset) << c.code;
  }
  double d = -1.0;
  send(187, 0, &d);
  EXPECT_EQ(d, -1.0);
  void *p = nullptr;
  send(102, 0, &p);
  EXPECT_EQ(p, nullptr);
}

TEST_F(Services, MinMaxLoggingPresetAndModelSetting) {
  EXPECT_EQ(tqGetMinMaxOverflowLogging(S.get()), 3);
  root->model->minMaxOverflowLogging = 1;
  int block = 3;
  send(tes::kSvcMinMaxOverflowLogging, 0, &block);
  EXPECT_EQ(block, 1);
  EXPECT_EQ(tqGetMinMaxOverflowLogging(S.get()), 1);
}

TEST_F(Services, RunTimeParameterCountThroughServiceZero) {
  int result = 0;
  send(tes::kSvcSetNumRunTimeParams, 2, &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(tqGetNumRunTimeParams(S.get()), 2);
  result = 1;
  send(tes::kSvcSetNumRunTimeParams, -1, &result);
  EXPECT_EQ(result, 0);
  tqGetCallInfo(S.get())->service = nullptr;  // an absent service refuses
  EXPECT_FALSE(tqSetNumRunTimeParams(S.get(), 1));
}

void modeCallback(TesStruct *S, int port, int mode) {
  tqSetInputPortDimensionsMode(S, port, mode);
  tqSetOutputPortDimensionsMode(S, 0, 0);
}

TEST_F(Services, DimensionsModeCodesAndCallback) {
  int mode = 1;
  EXPECT_TRUE(send(tes::kSvcSetInputDimsMode, 0, &mode));
  EXPECT_EQ(tqGetInputPortDimensionsMode(S.get(), 0), 1);
  EXPECT_TRUE(send(tes::kSvcSetOutputDimsMode, 0, &mode));
  EXPECT_EQ(tqGetOutputPortDimensionsMode(S.get(), 0), 1);
  EXPECT_FALSE(send(tes::kSvcSetOutputDimsMode, 3, &mode));

  // Without a callback the output follows input 0.
  tes::proposeInputDimensionsMode(S.get(), 0, 0);
  EXPECT_EQ(tqGetOutputPortDimensionsMode(S.get(), 0), 0);
  TesDimsModeFcnRecord r{modeCallback, 0};
  send(tes::kSvcRegDimsModeFcn, 0, &r);
  EXPECT_EQ(r.result, 1);
  tes::proposeInputDimensionsMode(S.get(), 0, 1);
  EXPECT_EQ(tqGetInputPortDimensionsMode(S.get(), 0), 1);
  EXPECT_EQ(tqGetOutputPortDimensionsMode(S.get(), 0), 0);  // the callback decided
}

void ruleSetsHalf(TesStruct *S, int out) {
  tqSetCurrentOutputPortDimensions(S, out, 0, tqGetCurrentInputPortDimensions(S, 0, 0) / 2);
}

TEST_F(Services, CurrentDimensionsAndDependencyRules) {
  int dims[1] = {8};
  DimsInfo info{tes::kVariableSizeMarker, 1, dims, nullptr};
  ASSERT_TRUE(tqSetInputPortDimensionInfo(S.get(), 0, &info));
  ASSERT_TRUE(tqSetOutputPortDimensionInfo(S.get(), 0, &info));
  int size = 3;
  EXPECT_TRUE(send(tes::kSvcSetCurrentOutputDims, 0, &size));  // output port 0, dimension 0
  EXPECT_EQ(tqGetCurrentOutputPortDimensions(S.get(), 0, 0), 3);

  S->inputs[0].curDims[0] = 6;
  ASSERT_TRUE(tqSetInputPortDimsSameAsOutputPortDims(S.get(), 0, 0));
  tes::applyOutputDimsRules(S.get());
  EXPECT_EQ(tqGetCurrentOutputPortDimensions(S.get(), 0, 0), 6);

  int ports[1] = {0};
  TesDimsDependInfo rule{ports, 1, ruleSetsHalf, nullptr};
  EXPECT_TRUE(send(tes::kSvcAddDimsDependencyRule, 0, &rule));
  ASSERT_TRUE(tqSetSignalSizesComputeType(S.get(), 0));
  tes::applyOutputDimsRules(S.get());
  EXPECT_EQ(tqGetCurrentOutputPortDimensions(S.get(), 0, 0), 3);
  int badPorts[1] = {4};
  TesDimsDependInfo bad{badPorts, 1, ruleSetsHalf, nullptr};
  EXPECT_FALSE(tqAddOutputDimsDependencyRule(S.get(), 0, &bad));
  EXPECT_FALSE(tqSetSignalSizesComputeType(S.get(), 2));
}

TEST_F(Services, StoredCodes) {
  unsigned char one = 1;
  send(tes::kSvcMultipleExecInstances, 0, &one);
  EXPECT_TRUE(S->multipleExecInstances);
  send(tes::kSvcAllowMoreThan2D, 1, nullptr);
  EXPECT_TRUE(S->allowMoreThan2D);
  int minmax[3] = {0, 9, 10};
  EXPECT_TRUE(send(tes::kSvcMinMaxPrmIndices, 0, minmax));
  EXPECT_EQ(S->outputs[0].minPrmIndex, 9);
  send(tes::kSvcOutputSizeRuleMode, 1, nullptr);
  send(tes::kSvcSetting338, 1, nullptr);
  send(tes::kSvcFrameBasedHint, 0, &one);
  EXPECT_EQ(S->serviceSettings.at(148), 1);
  EXPECT_EQ(S->serviceSettings.at(338), 1);
  EXPECT_EQ(S->serviceSettings.at(300), 1);
  send(tes::kSvcNoAnalyticJacobian, 0, nullptr);
  EXPECT_TRUE(S->noAnalyticJacobian);
  EXPECT_EQ(send(tes::kSvcSetUpNotification, 1, nullptr), 1);
  // Null data blocks where one is required are refused, not dereferenced.
  for (int code : {1, 32, 48, 106, 107, 108, 124, 149, 161}) EXPECT_EQ(send(code, 0, nullptr), 0) << code;
}

}  // namespace
