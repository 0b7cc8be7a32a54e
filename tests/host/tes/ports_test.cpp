// Port declarations, the default dimension setter, the dimension shims and the port queries.
#include <gtest/gtest.h>
#include <tes.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kVar = tes::kVariableSizeMarker;

class Ports : public ::testing::Test {
 protected:
  void SetUp() override {
    S.reset();
    root.reset(tes::createModelRecord("m"));
    tes::BlockRecordSpec recordSpec{"blk_t", "m/T", {}};
    S.reset(tes::createBlockRecord(root.get(), std::move(recordSpec)));
    ASSERT_TRUE(tqSetNumInputPorts(S.get(), 2));
    ASSERT_TRUE(tqSetNumOutputPorts(S.get(), 1));
  }
  bool setIn(int port, int width, std::vector<int> dims) {
    DimsInfo info{width, static_cast<int>(dims.size()), dims.data(), nullptr};
    return tqSetInputPortDimensionInfo(S.get(), port, &info);
  }
  std::vector<int> inDims(int port) {
    const int *d = tqGetInputPortDimensions(S.get(), port);
    int n = tqGetInputPortNumDimensions(S.get(), port);
    return d ? std::vector<int>(d, d + n) : std::vector<int>{};
  }
  // The block record goes before its model record.
  tes::RecordPtr root, S;
  void TearDown() override { S.reset(); }
};

TEST_F(Ports, PortCountSettersRefuseNegativeCounts) {
  TesStruct R;
  EXPECT_FALSE(tqSetNumInputPorts(&R, -1));
  EXPECT_FALSE(tqSetNumOutputPorts(&R, -3));
  EXPECT_EQ(tqGetSizes(&R)[tes::kSizeFlags] & 2, 0);  // nothing changed
  EXPECT_TRUE(tqSetNumInputPorts(&R, 0));
  EXPECT_EQ(tqGetSizes(&R)[tes::kSizeFlags] & 2, 2);
  EXPECT_EQ(tqGetNumInputPorts(&R), 0);
  EXPECT_TRUE(tqSetNumOutputPorts(&R, 3));
  EXPECT_EQ(tqGetSizes(&R)[tes::kSizeNumOutputPorts], 3);
  EXPECT_EQ(tqGetSizes(&R)[tes::kSizeNumInputPorts], 0);
}

TEST_F(Ports, NewPortsStartUnset) {
  EXPECT_EQ(tqGetInputPortWidth(S.get(), 1), -1);
  EXPECT_EQ(tqGetInputPortDataType(S.get(), 1), -1);
  EXPECT_EQ(tqGetInputPortComplexSignal(S.get(), 1), -1);
  EXPECT_EQ(tqGetInputPortFrameData(S.get(), 1), -1);
  EXPECT_EQ(tqGetInputPortDimensionsMode(S.get(), 1), -1);
  EXPECT_EQ(tqGetOutputPortDimensionsMode(S.get(), 0), -1);
  EXPECT_FALSE(tqGetInputPortConnected(S.get(), 0));
  EXPECT_EQ(tqGetInputPortBufferDstPort(S.get(), 0), -1);
  EXPECT_EQ(tqGetInputPortDimensions(S.get(), 0), nullptr);
  // A port that does not exist.
  EXPECT_EQ(tqGetInputPortWidth(S.get(), 2), -1);
  EXPECT_FALSE(tqSetInputPortDataType(S.get(), 2, 0));
  EXPECT_FALSE(tqSetOutputPortDataType(S.get(), -1, 0));
}

// The default setter: one table of proposals against what the port already holds.
TEST_F(Ports, DefaultSetterRefusesConflictsAndAcceptsUnknownEntries) {
  struct Case {
    const char *what;
    int width0;
    std::vector<int> dims0;  // first proposal (empty = none)
    int width1;
    std::vector<int> dims1;
    bool accepted;
    std::vector<int> result;
  };
  const std::vector<Case> cases = {
      {"same fixed value", 6, {2, 3}, 6, {2, 3}, true, {2, 3}},
      {"conflicting rows", 6, {2, 3}, 9, {3, 3}, false, {2, 3}},
      {"conflicting width only", 6, {2, 3}, 5, {5}, false, {2, 3}},
      {"other dimension count", 6, {2, 3}, 6, {6}, false, {2, 3}},
      {"unknown entry accepted", 6, {2, 3}, -1, {-1, 3}, true, {2, 3}},
      {"unknown entry conflicting", 6, {2, 3}, -1, {-1, 4}, false, {2, 3}},
      {"partial port filled in", -1, {-1, 3}, -1, {4, 3}, true, {4, 3}},
      {"partial port conflict", -1, {-1, 3}, -1, {4, 5}, false, {-1, 3}},
      {"width disagrees with dims", -1, {}, 7, {2, 3}, false, {}},
      {"negative dimension", -1, {}, -1, {2, -4}, false, {}},
      {"three dims without the allowance", -1, {}, 24, {2, 3, 4}, false, {}},
      {"variable-size marker stored", -1, {}, kVar, {4, 5}, true, {4, 5}},
  };
  for (const Case &c : cases) {
    SetUp();
    if (!c.dims0.empty()) {
      ASSERT_TRUE(setIn(0, c.width0, c.dims0)) << c.what;
    }
    EXPECT_EQ(setIn(0, c.width1, c.dims1), c.accepted) << c.what;
    EXPECT_EQ(inDims(0), c.result) << c.what;
  }
}

TEST_F(Ports, MoreThanTwoDimensionsOnlyAfterTheAllowanceAndNeverMoreThanEight) {
  EXPECT_FALSE(setIn(0, 24, {2, 3, 4}));
  tqAllowSignalsWithMoreThan2D(S.get());
  EXPECT_TRUE(setIn(0, 24, {2, 3, 4}));
  EXPECT_EQ(tqGetInputPortWidth(S.get(), 0), 24);
  EXPECT_FALSE(setIn(1, -1, {1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_TRUE(setIn(1, -1, {1, 1, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(tqGetInputPortWidth(S.get(), 1), 2);
}

TEST_F(Ports, MatrixShimWidthsAndOverflow) {
  struct Case {
    int rows, cols, result, width;  // width stored at the port (ignored when result is 0)
  };
  const Case cases[] = {
      {2, 3, 1, 6},
      {-1, 5, 1, -1},
      {3, kVar, 1, kVar},
      {65536, 65536, 0, 0},
      {0, 5, 1, 0},
      {5, 0, 1, 0},
      {-3, -70000, 0, 0},
  };
  for (const Case &c : cases) {
    SetUp();
    EXPECT_EQ(tqSetOutputPortMatrixDimensions(S.get(), 0, c.rows, c.cols), c.result)
        << c.rows << "x" << c.cols;
    if (c.result) {
      EXPECT_EQ(S->outputs[0].width, c.width) << c.rows << "x" << c.cols;
    } else {
      EXPECT_EQ(tqGetOutputPortDimensions(S.get(), 0), nullptr);
    }
  }
}

int setterCalls = 0;
int countingSetter(TesStruct *, int, const DimsInfo *) { return ++setterCalls, 0; }

TEST_F(Ports, ShimsWithoutSetterAnswerOneAndOverflowNeverReachesTheSetter) {
  TesStruct R;
  ASSERT_TRUE(tqSetNumInputPorts(&R, 1));
  EXPECT_EQ(tqSetInputPortVectorDimension(&R, 0, 4), 1);
  EXPECT_EQ(tqSetInputPortMatrixDimensions(&R, 0, 2, 2), 1);
  EXPECT_TRUE(tqSetInputPortDimensionInfo(&R, 0, nullptr));
  EXPECT_EQ(tqGetInputPortWidth(&R, 0), -1);  // nothing stored without a setter
  R.callInfo.setInputPortDims = countingSetter;
  setterCalls = 0;
  EXPECT_EQ(tqSetInputPortMatrixDimensions(&R, 0, 65536, 65536), 0);
  EXPECT_EQ(setterCalls, 0);
  EXPECT_EQ(tqSetInputPortVectorDimension(&R, 0, 4), 0);  // the setter's refusal comes back
  EXPECT_EQ(setterCalls, 1);
}

TEST_F(Ports, WidthOfAVariableSizePortIsTheProductOfItsCurrentDimensions) {
  ASSERT_TRUE(setIn(0, kVar, {4, 5}));
  TesPort &p = S->inputs[0];
  p.curNumDims = 2;
  p.curDims[0] = 4;
  p.curDims[1] = 5;
  EXPECT_EQ(tqGetInputPortWidth(S.get(), 0), 20);
  p.curNumDims = 0;
  EXPECT_EQ(tqGetInputPortWidth(S.get(), 0), 1);
  // Dimensions mode 1 makes a fixed-width port report its current dimensions too.
  ASSERT_TRUE(setIn(1, 6, {6}));
  ASSERT_TRUE(tqSetInputPortDimensionsMode(S.get(), 1, 1));
  S->inputs[1].curDims[0] = 2;
  EXPECT_EQ(tqGetInputPortWidth(S.get(), 1), 2);
}

TEST_F(Ports, FrameDataIsStoredInTwoBits) {
  struct Case {
    int value;
    bool accepted;
    uint32_t bits;  // bits 3-4 of the attribute word
    int readBack;
  };
  const Case cases[] = {{-1, true, 3, -1}, {0, true, 0, 0}, {1, true, 1, 1}, {2, false, 3, -1}};
  for (const Case &c : cases) {
    SetUp();
    EXPECT_EQ(tqSetInputPortFrameData(S.get(), 0, c.value), c.accepted) << c.value;
    EXPECT_EQ((*tqGetInputPortAttributes(S.get(), 0) >> 3) & 3u, c.bits) << c.value;
    EXPECT_EQ(tqGetInputPortFrameData(S.get(), 0), c.readBack) << c.value;
  }
  ASSERT_TRUE(tqSetOutputPortFrameData(S.get(), 0, 1));
  EXPECT_EQ(tqGetOutputPortFrameData(S.get(), 0), 1);
}

TEST_F(Ports, DimensionsModeBitsFollowTheDispatcherTests) {
  ASSERT_TRUE(tqSetInputPortDimensionsMode(S.get(), 0, 1));
  uint32_t in = *tqGetInputPortAttributes(S.get(), 0);
  EXPECT_TRUE((in & 0x400u) && !(in & 0x800u));
  ASSERT_TRUE(tqSetOutputPortDimensionsMode(S.get(), 0, 1));
  uint32_t out = *tqGetOutputPortAttributes(S.get(), 0);
  EXPECT_TRUE((out & 0x2000u) && !(out & 0x4000u));
  ASSERT_TRUE(tqSetInputPortDimensionsMode(S.get(), 0, 0));
  EXPECT_EQ(tqGetInputPortDimensionsMode(S.get(), 0), 0);
  EXPECT_FALSE(tqSetInputPortDimensionsMode(S.get(), 0, 2));
}

TEST_F(Ports, PropagationSettersStoreAndRefuseOutOfRangeValues) {
  EXPECT_TRUE(tqSetInputPortDataType(S.get(), 0, -1));
  EXPECT_TRUE(tqSetInputPortDataType(S.get(), 0, 20));
  EXPECT_EQ(tqGetInputPortDataType(S.get(), 0), 20);
  EXPECT_FALSE(tqSetInputPortComplexSignal(S.get(), 0, 2));
  EXPECT_TRUE(tqSetOutputPortComplexSignal(S.get(), 0, 1));
  EXPECT_EQ(tqGetOutputPortComplexSignal(S.get(), 0), 1);
  EXPECT_TRUE(tqSetInputPortDirectFeedThrough(S.get(), 1, 1));
  EXPECT_EQ(tqGetInputPortDirectFeedThrough(S.get(), 1), 1);
  EXPECT_FALSE(tqSetInputPortOptimOpts(S.get(), 0, 4));
  EXPECT_FALSE(tqSetOutputPortOverwritesInputPort(S.get(), 0, 2));
  EXPECT_TRUE(tqSetOutputPortOverwritesInputPort(S.get(), 0, 1));
  EXPECT_TRUE(tqSetInputPortSampleTime(S.get(), 1, 0.5));
  EXPECT_TRUE(tqSetInputPortOffsetTime(S.get(), 1, 0.0));
  EXPECT_EQ(tqGetInputPortSampleTime(S.get(), 1), 0.5);
  EXPECT_TRUE(tqSetOutputPortSampleTime(S.get(), 0, HUGE_VAL));
  EXPECT_EQ(tqGetOutputPortSampleTime(S.get(), 0), HUGE_VAL);
}

TEST_F(Ports, CurrentOutputDimensionsStayWithinTheCompiledMaximum) {
  int dims[2] = {8, 2};
  DimsInfo info{kVar, 2, dims, nullptr};
  ASSERT_TRUE(tqSetOutputPortDimensionInfo(S.get(), 0, &info));
  EXPECT_TRUE(tqSetCurrentOutputPortDimensions(S.get(), 0, 0, 5));
  EXPECT_FALSE(tqSetCurrentOutputPortDimensions(S.get(), 0, 0, 9));
  EXPECT_FALSE(tqSetCurrentOutputPortDimensions(S.get(), 0, 2, 1));
  EXPECT_EQ(tqGetCurrentOutputPortDimensions(S.get(), 0, 0), 5);
  EXPECT_EQ(tqGetCurrentOutputPortDimensions(S.get(), 0, 1), 2);
  EXPECT_EQ(tqGetOutputPortWidth(S.get(), 0), 10);
}

}  // namespace
