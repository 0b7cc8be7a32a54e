// Guards of the signal management blocks on a bare record: a frame conversion whose ports ended
// with different element counts, and an upsample whose data type the host cannot size, stop with
// an error before any copy.
#include <gtest/gtest.h>

#include "frameconvert_methods.h"
#include "record_fixture.h"
#include "upsample_params.h"

namespace {

class PortGuards : public tctest::RecordTest {};

TEST_F(PortGuards, FrameConversionRefusesPortsOfDifferentSizes) {
  for (int outputWidth : {4, 6}) {
    std::vector<qy::ArrayPtr> params;
    params.push_back(tctest::scalar(0.0));
    params.push_back(tctest::scalar(2.0));
    makeRecord(std::move(params));
    ASSERT_TRUE(tqSetNumInputPorts(rec(), 1));
    ASSERT_TRUE(tqSetNumOutputPorts(rec(), 1));
    tqSetInputPortVectorDimension(rec(), 0, 6);
    tqSetOutputPortVectorDimension(rec(), 0, outputWidth);
    frameconvert::mdlSetWorkWidths(rec());
    if (outputWidth == 6) {
      EXPECT_EQ(tqGetErrorStatus(rec()), nullptr);
      continue;
    }
    ASSERT_NE(tqGetErrorStatus(rec()), nullptr);
    EXPECT_STREQ(tqGetErrorStatus(rec()), "Input and output of block must have the same number of elements");
  }
}

TEST_F(PortGuards, UpsampleStopsWhenTheHostCannotSizeTheType) {
  std::vector<qy::ArrayPtr> params;
  for (double v : {2.0, 0.0, 0.0, 1.0, 1.0, 1.0}) params.push_back(tctest::scalar(v));
  makeRecord(std::move(params));
  ASSERT_TRUE(tqSetNumInputPorts(rec(), 1));
  ASSERT_TRUE(tqSetNumOutputPorts(rec(), 1));
  tqSetInputPortMatrixDimensions(rec(), 0, 4, 1);
  tqSetOutputPortMatrixDimensions(rec(), 0, 8, 1);
  tqSetInputPortDataType(rec(), 0, 97);  // no type the host knows
  tqSetOutputPortDataType(rec(), 0, 97);
  upsample::mdlStart(rec());
  EXPECT_EQ(errorId(), "dspshared:block:memoryAllocationFailed");
  upsample::mdlTerminate(rec());
  EXPECT_EQ(tqGetUserData(rec()), nullptr);
}

}  // namespace
