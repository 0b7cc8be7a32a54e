// Port predicates: shapes, samples and channels, types, complexity, rates.
#include <tescommon/port_predicates.h>

#include "record_fixture.h"

namespace {

using namespace DSPTesCommon;

class Ports : public tctest::RecordTest {
 protected:
  void SetUp() override {
    makeRecord({});
    ASSERT_TRUE(tqSetNumInputPorts(rec(), 2));
    ASSERT_TRUE(tqSetNumOutputPorts(rec(), 1));
  }
  bool setIn(int port, std::vector<int> dims) {
    int width = 1;
    for (int d : dims) width *= d;
    DimsInfo info{width, static_cast<int>(dims.size()), dims.data(), nullptr};
    return tqSetInputPortDimensionInfo(rec(), port, &info);
  }
};

TEST_F(Ports, ShapesOfInputs) {
  tqAllowSignalsWithMoreThan2D(rec());
  struct Case {
    std::vector<int> dims;
    bool scalar, vector, row, col, full, square, oriented, unoriented, oneOr2D;
    int samples, channels;
  } cases[] = {
      {{1}, true, true, false, false, false, false, false, true, true, 1, 1},
      {{5}, false, true, false, false, false, false, false, true, true, 5, 1},
      {{1, 1}, true, true, false, true, false, true, true, false, true, 1, 1},
      {{1, 4}, false, true, true, false, false, false, true, false, true, 1, 4},
      {{4, 1}, false, true, false, true, false, false, true, false, true, 4, 1},
      {{3, 3}, false, false, false, false, true, true, true, false, true, 3, 3},
      {{2, 5}, false, false, false, false, true, false, true, false, true, 2, 5},
      {{0, 3}, false, false, false, false, false, false, true, false, true, 0, 3},
      {{2, 3, 4}, false, false, false, false, false, false, false, false, false, 2, 12},
  };
  for (const Case &c : cases) {
    SetUp();
    tqAllowSignalsWithMoreThan2D(rec());
    ASSERT_TRUE(setIn(0, c.dims));
    SCOPED_TRACE(::testing::PrintToString(c.dims));
    EXPECT_EQ(isInputScalar(rec(), 0), c.scalar);
    EXPECT_EQ(isInputVector(rec(), 0), c.vector);
    EXPECT_EQ(isInputRowVector(rec(), 0), c.row);
    EXPECT_EQ(isInputColVector(rec(), 0), c.col);
    EXPECT_EQ(isInputFullMatrix(rec(), 0), c.full);
    EXPECT_EQ(isInputSquareMatrix(rec(), 0), c.square);
    EXPECT_EQ(isInputOriented(rec(), 0), c.oriented);
    EXPECT_EQ(isInput2D(rec(), 0), c.oriented);
    EXPECT_EQ(isInputUnoriented(rec(), 0), c.unoriented);
    EXPECT_EQ(isInput1or2D(rec(), 0), c.oneOr2D);
    EXPECT_FALSE(isInputDynamicallySized(rec(), 0));
    int samples = -7, channels = -7;
    EXPECT_TRUE(getInportSamplesAndChannels(rec(), 0, &samples, &channels));
    EXPECT_EQ(samples, c.samples);
    EXPECT_EQ(channels, c.channels);
  }
}

TEST_F(Ports, UnsizedAndMissingPortsAnswerFalse) {
  EXPECT_TRUE(isInputDynamicallySized(rec(), 0));
  EXPECT_FALSE(isInputScalar(rec(), 0));
  EXPECT_FALSE(isInputDynamicallySized(rec(), 9));
  int s = -7, c = -7;
  EXPECT_FALSE(getInportSamplesAndChannels(rec(), 0, &s, &c));
  EXPECT_FALSE(getOutportSamplesAndChannels(rec(), 3, &s, &c));
  EXPECT_EQ(s, -7);
  EXPECT_FALSE(areAllInputDimensionsDefined(rec()));
  ASSERT_TRUE(setIn(0, {2}));
  ASSERT_TRUE(setIn(1, {3, 1}));
  EXPECT_TRUE(areAllInputDimensionsDefined(rec()));
  EXPECT_FALSE(areAllPortDimensionsDefined(rec()));
  EXPECT_EQ(getInputPortBufferSize(rec(), 0), -1);  // type not yet known
  tqSetInputPortDataType(rec(), 1, tes::kTypeSingle);
  tqSetInputPortComplexSignal(rec(), 1, 1);
  EXPECT_EQ(getInputPortBufferSize(rec(), 1), 3 * 4 * 2);
}

TEST_F(Ports, DimensionListHelpers) {
  int a[] = {2, 3}, b[] = {2, -1};
  EXPECT_TRUE(DimensionsKnown(a, 2));
  EXPECT_FALSE(DimensionsKnown(b, 2));
  EXPECT_TRUE(areCorrespondingDimsIdentical(a, b, 1));
  EXPECT_FALSE(areCorrespondingDimsIdentical(a, b, 2));
}

TEST_F(Ports, TypesAndComplexity) {
  tqSetInputPortDataType(rec(), 0, tes::kTypeSingle);
  tqSetInputPortDataType(rec(), 1, tes::kTypeInt16);
  tqSetOutputPortDataType(rec(), 0, tes::kTypeInt8);
  EXPECT_TRUE(isInputFloat(rec(), 0));
  EXPECT_TRUE(isInputSingle(rec(), 0));
  EXPECT_FALSE(isInputDouble(rec(), 0));
  EXPECT_FALSE(isInputFloat(rec(), 1));
  EXPECT_TRUE(isOutputFloatOrSignedInteger(rec(), 0));
  EXPECT_FALSE(isOutputFloat(rec(), 0));
  EXPECT_TRUE(anyInputOrOutputDtypesFloat(rec()));
  EXPECT_FALSE(inportAndOutportHaveSameDataType(rec(), 1, 0));
  EXPECT_FALSE(isInputDynamicallyTyped(rec(), 0));
  EXPECT_FALSE(isInputDynamicallyTyped(rec(), 5));  // no such port
  tqSetOutputPortDataType(rec(), 0, tes::kTypeUint8);
  EXPECT_FALSE(isOutputFloatOrSignedInteger(rec(), 0));

  EXPECT_FALSE(isInputComplex(rec(), 0));
  EXPECT_FALSE(isInputReal(rec(), 0));  // still inherited
  tqSetInputPortComplexSignal(rec(), 0, 1);
  tqSetInputPortComplexSignal(rec(), 1, 0);
  EXPECT_TRUE(isInputComplex(rec(), 0));
  EXPECT_TRUE(isInputReal(rec(), 1));
}

TEST_F(Ports, NextPowerOfTwo) {
  struct {
    int n, p;
  } cases[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {1024, 1024}, {1025, 2048},
               {1 << 30, 1 << 30}, {(1 << 30) + 1, 0}};
  for (auto c : cases) EXPECT_EQ(getNextPow2(c.n), c.p) << c.n;
}

TEST_F(Ports, Rates) {
  ASSERT_TRUE(tqSetNumSampleTimes(rec(), 1));
  tqSetSampleTime(rec(), 0, 0.0);
  EXPECT_TRUE(isBlockContinuous(rec(), 0));
  tqSetSampleTime(rec(), 0, 0.1);
  EXPECT_FALSE(isBlockContinuous(rec(), 0));
  EXPECT_FALSE(isBlockContinuous(rec(), 3));
  tqSetInputPortSampleTime(rec(), 0, 0.1);
  tqSetInputPortSampleTime(rec(), 1, 0.1);
  tqSetOutputPortSampleTime(rec(), 0, 0.4);
  EXPECT_TRUE(isBlockMultiRate(rec(), 0, 0));
  EXPECT_TRUE(areAllInputPortsSameBehaviorSampleTime(rec()));
  EXPECT_TRUE(areAllInputPortsDiscreteSampleTime(rec()));
  tqSetInputPortSampleTime(rec(), 1, std::numeric_limits<double>::infinity());
  EXPECT_FALSE(areAllInputPortsSameBehaviorSampleTime(rec()));
  EXPECT_FALSE(areAllInputPortsDiscreteSampleTime(rec()));
  tqSetOutputPortSampleTime(rec(), 0, 0.1);
  EXPECT_FALSE(isBlockMultiRate(rec(), 0, 0));
}

TEST_F(Ports, BackPropagationProposesVectorsToTheInput) {
  int out[] = {4, 6};
  DimsInfo outInfo{24, 2, out, nullptr};
  EXPECT_TRUE(BackPropMatrixToRowVector(rec(), 1, &outInfo));
  EXPECT_TRUE(isInputRowVector(rec(), 1));
  EXPECT_EQ(tqGetInputPortWidth(rec(), 1), 6);
  EXPECT_TRUE(BackPropArrayToColVector(rec(), 0, 0, &outInfo));
  EXPECT_TRUE(isInputColVector(rec(), 0));
  EXPECT_EQ(tqGetInputPortWidth(rec(), 0), 4);
  EXPECT_FALSE(BackPropArrayToColVector(rec(), 0, 2, &outInfo));
  int unknown[] = {-1, 3};
  DimsInfo unknownInfo{-1, 2, unknown, nullptr};
  EXPECT_FALSE(BackPropArrayToColVector(rec(), 0, 0, &unknownInfo));
}

}  // namespace
