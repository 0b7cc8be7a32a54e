// Buffers: zero-filled, 16-byte aligned, ground buffers for unconnected inputs, work vectors.
#include <gtest/gtest.h>
#include <tes.h>

#include <cstdint>
#include <string>

namespace {

bool zeroAndAligned(const void *p, size_t bytes) {
  if (!p || reinterpret_cast<uintptr_t>(p) % 16 != 0) return false;
  const auto *b = static_cast<const unsigned char *>(p);
  for (size_t i = 0; i < bytes; ++i)
    if (b[i]) return false;
  return true;
}

class Allocation : public ::testing::Test {
 protected:
  void SetUp() override {
    root.reset(tes::createModelRecord("m"));
    S.reset(tes::createBlockRecord(root.get(), tes::BlockRecordSpec{"blk_t", "m/T", {}}));
    ASSERT_TRUE(tqSetNumInputPorts(S.get(), 2));
    ASSERT_TRUE(tqSetNumOutputPorts(S.get(), 1));
    for (int p = 0; p < 2; ++p) {
      ASSERT_TRUE(tqSetInputPortMatrixDimensions(S.get(), p, 3, 2));
      tqSetInputPortDataType(S.get(), p, tes::kTypeSingle);
      tqSetInputPortComplexSignal(S.get(), p, 1);
    }
    ASSERT_EQ(tqSetOutputPortVectorDimension(S.get(), 0, 5), 1);
    tqSetOutputPortDataType(S.get(), 0, tes::kTypeInt16);
    tqSetOutputPortComplexSignal(S.get(), 0, 0);
  }
  void TearDown() override { S.reset(); }
  tes::RecordPtr root, S;
};

TEST_F(Allocation, PortBuffersAndGround) {
  float source[12] = {1};
  ASSERT_TRUE(tes::connectInput(S.get(), 0, source));
  std::string error;
  ASSERT_TRUE(tes::allocatePortBuffers(S.get(), &error)) << error;
  EXPECT_EQ(tqGetInputPortSignal(S.get(), 0), source);
  EXPECT_TRUE(tqGetInputPortConnected(S.get(), 0));
  EXPECT_FALSE(tqGetInputPortConnected(S.get(), 1));
  EXPECT_TRUE(zeroAndAligned(tqGetInputPortSignal(S.get(), 1), 3 * 2 * 2 * sizeof(float)));
  EXPECT_TRUE(zeroAndAligned(tqGetOutputPortSignal(S.get(), 0), 5 * sizeof(int16_t)));
  EXPECT_EQ(S->outputs[0].buffer.size(), 10u);
  EXPECT_EQ(tes::elementBytes(S.get(), tes::kTypeSingle, 1), 8);
  EXPECT_EQ(tes::elementBytes(S.get(), 99, 0), -1);
}

TEST_F(Allocation, UnresolvedPortIsReportedWithTheBlockPath) {
  tqSetOutputPortDataType(S.get(), 0, -1);
  std::string error;
  EXPECT_FALSE(tes::allocatePortBuffers(S.get(), &error));
  EXPECT_NE(error.find("m/T"), std::string::npos);
  EXPECT_NE(error.find("output port 1"), std::string::npos);
}

TEST_F(Allocation, VariableSizePortsGetTheirMaximum) {
  int dims[2] = {4, 3};
  DimsInfo info{tes::kVariableSizeMarker, 2, dims, nullptr};
  ASSERT_TRUE(tqSetNumOutputPorts(S.get(), 1));
  ASSERT_TRUE(tqSetOutputPortDimensionInfo(S.get(), 0, &info));
  tqSetOutputPortDataType(S.get(), 0, tes::kTypeDouble);
  tqSetOutputPortComplexSignal(S.get(), 0, 0);
  EXPECT_EQ(tes::portElementCount(S->outputs[0]), 12);
  std::string error;
  ASSERT_TRUE(tes::allocatePortBuffers(S.get(), &error)) << error;
  EXPECT_TRUE(zeroAndAligned(tqGetOutputPortSignal(S.get(), 0), 12 * sizeof(double)));
}

TEST_F(Allocation, WorkVectors) {
  EXPECT_FALSE(tqSetNumDWork(S.get(), -2));
  EXPECT_TRUE(tqSetNumDWork(S.get(), -1));
  EXPECT_EQ(tqGetNumDWork(S.get()), -1);
  ASSERT_TRUE(tqSetNumDWork(S.get(), 3));
  EXPECT_TRUE(tqSetDWorkName(S.get(), 0, "FILT_STATES"));
  EXPECT_TRUE(tqSetDWorkWidth(S.get(), 0, 7));
  EXPECT_TRUE(tqSetDWorkComplexSignal(S.get(), 0, 1));
  EXPECT_TRUE(tqSetDWorkUsedAsDState(S.get(), 0, true));
  EXPECT_TRUE(tqSetDWorkUsageType(S.get(), 0, 1));
  EXPECT_TRUE(tqSetDWorkDataType(S.get(), 1, tes::kTypePointer));
  EXPECT_TRUE(tqSetDWorkWidth(S.get(), 1, 9));
  EXPECT_TRUE(tqSetDWorkDataType(S.get(), 2, tes::kTypeUint8));
  EXPECT_TRUE(tqSetDWorkWidth(S.get(), 2, 0));
  EXPECT_FALSE(tqSetDWorkWidth(S.get(), 2, -1));
  EXPECT_FALSE(tqSetDWorkUsageType(S.get(), 2, 3));
  EXPECT_FALSE(tqSetDWorkComplexSignal(S.get(), 2, -1));
  EXPECT_FALSE(tqSetDWorkName(S.get(), 3, "none"));
  std::string error;
  ASSERT_TRUE(tes::allocateWorkVectors(S.get(), &error)) << error;
  EXPECT_TRUE(zeroAndAligned(tqGetDWork(S.get(), 0), 7 * 16));
  EXPECT_TRUE(zeroAndAligned(tqGetDWork(S.get(), 1), 9 * 8));
  EXPECT_NE(tqGetDWork(S.get(), 2), nullptr);  // empty, but a valid address
  EXPECT_STREQ(tqGetDWorkName(S.get(), 0), "FILT_STATES");
  EXPECT_TRUE(tqGetDWorkComplexSignal(S.get(), 0));
  EXPECT_TRUE(tqGetDWorkUsedAsDState(S.get(), 0));
  EXPECT_EQ(tqGetDWorkDataType(S.get(), 1), tes::kTypePointer);

  tqSetDWorkDataType(S.get(), 2, 77);
  EXPECT_FALSE(tes::allocateWorkVectors(S.get(), &error));
  EXPECT_NE(error.find("work vector 2"), std::string::npos);
}

}  // namespace

namespace {

// The model's memory budget: the buffers of a record are charged before they are allocated, a
// record charged again replaces its earlier charge, and what would pass the limit is refused with
// nothing charged (a block's own table too, with the host's message id).
TEST_F(Allocation, ModelMemoryLimitRefusesBeforeAllocating) {
  TesModel &model = *S->model;
  const long long buffers = 5 * 2 + 2 * (3 * 2 * 2 * 4);  // the output and two ground buffers
  model.memoryLimit = buffers + 8;
  std::string error;
  bool overLimit = true;
  ASSERT_TRUE(tes::reserveBufferMemory(S.get(), &error, &overLimit)) << error;
  EXPECT_FALSE(overLimit);
  ASSERT_TRUE(tes::reserveBufferMemory(S.get(), &error, &overLimit)) << error;
  EXPECT_EQ(model.memoryCharged, buffers);

  EXPECT_FALSE(tes::reserveModelMemory(S.get(), 9, "its table"));
  const std::string status = tes::errorStatus(S.get()) ? tes::errorStatus(S.get()) : "";
  EXPECT_NE(status.find("dsphost:engine:memoryLimit"), std::string::npos) << status;
  EXPECT_NE(status.find("m/T"), std::string::npos) << status;
  EXPECT_EQ(model.memoryCharged, buffers);
  tes::clearErrorStatus(S.get());
  EXPECT_TRUE(tes::reserveModelMemory(S.get(), 8, "its table"));

  ASSERT_TRUE(tes::reserveBufferMemory(S.get(), &error, &overLimit));  // unchanged buffers fit again
  S->outputs[0].numDims = 1;  // 2 GiB of int16 for the output
  S->outputs[0].dims[0] = 1 << 30;
  EXPECT_FALSE(tes::reserveBufferMemory(S.get(), &error, &overLimit));
  EXPECT_TRUE(overLimit);
  EXPECT_EQ(model.memoryCharged, 8);  // the earlier buffer charge is returned, the new one refused
  tqSetOutputPortDataType(S.get(), 0, -1);
  EXPECT_FALSE(tes::reserveBufferMemory(S.get(), &error, &overLimit));
  EXPECT_FALSE(overLimit);
  EXPECT_NE(error.find("output port 1"), std::string::npos) << error;
}

}  // namespace
