// Run-time parameters: conversion of dialog values, computed data, tuning in place.
#include <gtest/gtest.h>
#include <tes.h>
#include <tes_block_memory.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

qy::ArrayPtr row(const std::vector<double> &re, const std::vector<double> &im = {}) {
  qy::ArrayPtr a(qyCreateDoubleMatrix(1, static_cast<qySize>(re.size()), im.empty() ? qyREAL : qyCOMPLEX));
  std::memcpy(qyGetPr(a.get()), re.data(), re.size() * sizeof(double));
  if (!im.empty()) std::memcpy(qyGetPi(a.get()), im.data(), im.size() * sizeof(double));
  return a;
}

class RunTimeParams : public ::testing::Test {
 protected:
  void make(std::vector<qy::ArrayPtr> params) {
    S.reset();
    root.reset(tes::createModelRecord("m"));
    tes::BlockRecordSpec recordSpec{"blk_t", "m/T", std::move(params)};
    S.reset(tes::createBlockRecord(root.get(), std::move(recordSpec)));
    ASSERT_TRUE(tqSetNumRunTimeParams(S.get(), 2));
  }
  void TearDown() override { S.reset(); }
  template <class T>
  std::vector<T> data(int rtp) {
    const T *p = static_cast<const T *>(tqGetRunTimeParamData(S.get(), rtp));
    int n = tqGetRunTimeParamNumElements(S.get(), rtp) * (tqGetRunTimeParamComplexSignal(S.get(), rtp) ? 2 : 1);
    return std::vector<T>(p, p + n);
  }
  tes::RecordPtr root, S;
};

TEST_F(RunTimeParams, DialogValuesRoundTiesAwayAndSaturate) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  make({});
  std::vector<qy::ArrayPtr> params;
  params.push_back(row({2.5, -2.5, 127.5, -129.0, 1000.0, nan, 0.49999999999999994}));
  make(std::move(params));
  ASSERT_TRUE(tqRegDlgParamAsRunTimeParam(S.get(), 0, 0, "I8", tes::kTypeInt8));
  EXPECT_EQ(data<int8_t>(0), (std::vector<int8_t>{3, -3, 127, -128, 127, 0, 0}));
  ASSERT_TRUE(tqRegDlgParamAsRunTimeParam(S.get(), 0, 1, "U16", tes::kTypeUint16));
  EXPECT_EQ(data<uint16_t>(1), (std::vector<uint16_t>{3, 0, 128, 0, 1000, 0, 0}));
  ASSERT_TRUE(tqRegDlgParamAsRunTimeParam(S.get(), 0, 1, "B", tes::kTypeBoolean));
  EXPECT_EQ(data<uint8_t>(1), (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 1}));
  ASSERT_TRUE(tqRegDlgParamAsRunTimeParam(S.get(), 0, 1, "F", tes::kTypeSingle));
  EXPECT_EQ(data<float>(1)[0], 2.5f);
  EXPECT_EQ(tqGetRunTimeParam(S.get(), 1)->name, "F");
  EXPECT_EQ(tqGetRunTimeParam(S.get(), 1)->dims, (std::vector<int>{1, 7}));
}

TEST_F(RunTimeParams, ComplexValuesAreInterleaved) {
  std::vector<qy::ArrayPtr> params;
  params.push_back(row({1, 2}, {3, 4}));
  params.push_back(row({5, 6}));
  make(std::move(params));
  ASSERT_TRUE(tqRegDlgParamAsRunTimeParam(S.get(), 0, 0, "C", tes::kTypeDouble));
  EXPECT_EQ(tqGetRunTimeParamComplexSignal(S.get(), 0), 1);
  EXPECT_EQ(data<double>(0), (std::vector<double>{1, 3, 2, 4}));
  // A real value registered complex gets zero imaginary parts.
  ASSERT_TRUE(tqRegDlgParamAsRunTimeParamFull(S.get(), 1, 1, "R", tes::kTypeInt16, 1));
  EXPECT_EQ(data<int16_t>(1), (std::vector<int16_t>{5, 0, 6, 0}));
  // A complex value forced real would lose its imaginary part.
  EXPECT_FALSE(tqRegDlgParamAsRunTimeParamFull(S.get(), 0, 1, "X", tes::kTypeDouble, 0));
}

TEST_F(RunTimeParams, RegistrationRefusals) {
  std::vector<qy::ArrayPtr> params;
  params.push_back(row({1}));
  params.emplace_back(qyCreateString("text"));
  make(std::move(params));
  EXPECT_FALSE(tqRegDlgParamAsRunTimeParam(S.get(), 0, 2, "out of range rtp", 0));
  EXPECT_FALSE(tqRegDlgParamAsRunTimeParam(S.get(), 2, 0, "no such dialog", 0));
  EXPECT_FALSE(tqRegDlgParamAsRunTimeParam(S.get(), 1, 0, "char value", 0));
  EXPECT_FALSE(tqRegDlgParamAsRunTimeParam(S.get(), 0, 0, "unknown type", 40));
  EXPECT_FALSE(tqRegDlgParamAsRunTimeParam(S.get(), 0, 0, "pointer type", tes::kTypePointer));
  EXPECT_FALSE(tqSetNumRunTimeParams(S.get(), -1));
  EXPECT_EQ(tqGetRunTimeParam(S.get(), 0), nullptr);
}

TEST_F(RunTimeParams, LogicalAndIntegerDialogClassesReadAsDouble) {
  std::vector<qy::ArrayPtr> params;
  params.emplace_back(qyCreateLogicalScalar(1));
  qy::ArrayPtr i8(qyCreateNumericMatrix(1, 2, qyINT8_CLASS, qyREAL));
  static_cast<int8_t *>(qyGetData(i8.get()))[0] = -7;
  static_cast<int8_t *>(qyGetData(i8.get()))[1] = 100;
  params.push_back(std::move(i8));
  make(std::move(params));
  ASSERT_TRUE(tqRegDlgParamAsRunTimeParam(S.get(), 0, 0, "L", tes::kTypeDouble));
  EXPECT_EQ(data<double>(0), (std::vector<double>{1.0}));
  ASSERT_TRUE(tqRegDlgParamAsRunTimeParam(S.get(), 1, 1, "I", tes::kTypeSingle));
  EXPECT_EQ(data<float>(1), (std::vector<float>{-7.0f, 100.0f}));
}

TEST_F(RunTimeParams, TuningConvertsInPlaceAndRefusesShapeOrComplexityChanges) {
  std::vector<qy::ArrayPtr> params;
  params.push_back(row({1, 2, 3}));
  make(std::move(params));
  ASSERT_TRUE(tqRegDlgParamAsRunTimeParam(S.get(), 0, 0, "G", tes::kTypeInt32));
  void *address = tqGetRunTimeParamData(S.get(), 0);

  tes::replaceDialogParameter(S.get(), 0, row({4, 5, 6.5}));
  std::string error;
  ASSERT_TRUE(tes::reconvertRunTimeParams(S.get(), 0, &error)) << error;
  EXPECT_EQ(tqGetRunTimeParamData(S.get(), 0), address);
  EXPECT_EQ(data<int32_t>(0), (std::vector<int32_t>{4, 5, 7}));

  tes::replaceDialogParameter(S.get(), 0, row({1, 2}));
  EXPECT_FALSE(tes::reconvertRunTimeParams(S.get(), 0, &error));
  EXPECT_NE(error.find("number of elements"), std::string::npos);
  tes::replaceDialogParameter(S.get(), 0, row({1, 2, 3}, {0, 0, 1}));
  EXPECT_FALSE(tqUpdateDlgParamAsRunTimeParam(S.get(), 0));
  EXPECT_EQ(data<int32_t>(0), (std::vector<int32_t>{4, 5, 7}));  // old values kept

  tes::replaceDialogParameter(S.get(), 0, row({9, 8, 7}));
  EXPECT_TRUE(tqUpdateDlgParamAsRunTimeParam(S.get(), 0));  // service 33
  EXPECT_TRUE(tqUpdateDlgParamAsRunTimeParam(S.get(), 0));  // twice is harmless
  EXPECT_EQ(data<int32_t>(0), (std::vector<int32_t>{9, 8, 7}));
  EXPECT_EQ(tqGetRunTimeParamData(S.get(), 0), address);
}

TEST_F(RunTimeParams, ComputedDataIsCopiedAndConverted) {
  make({});
  std::vector<uint16_t> table = {1, 2, 3, 4};
  int dims[2] = {4, 1};
  int deps[1] = {0};
  ASSERT_TRUE(tqCreateRunTimeParamFromData(S.get(), table.data(), 2, dims, tes::kTypeUint16, 0, 1, 1,
                                           deps, 0, "SpP_SineTable", tes::kTypeUint16, 0));
  table.assign(4, 0);  // the caller frees its buffer right after
  EXPECT_EQ(data<uint16_t>(0), (std::vector<uint16_t>{1, 2, 3, 4}));
  const TesRunTimeParam *p = tqGetRunTimeParam(S.get(), 0);
  EXPECT_TRUE(p->transformed);
  EXPECT_EQ(p->dlgDependencies, std::vector<int>{0});

  std::vector<double> values = {0.25, -3.5};
  int d2[2] = {2, 1};
  ASSERT_TRUE(tqCreateRunTimeParamFromData(S.get(), values.data(), 2, d2, tes::kTypeDouble, 0, 0, 0,
                                           nullptr, 1, "Conv", tes::kTypeInt8, 0));
  EXPECT_EQ(data<int8_t>(1), (std::vector<int8_t>{0, -4}));

  // Replacing in place.
  void *address = tqGetRunTimeParamData(S.get(), 1);
  std::vector<double> next = {1.5, 2.0};
  EXPECT_TRUE(tqUpdateRunTimeParamFromData(S.get(), 1, next.data(), tes::kTypeDouble, 0));
  EXPECT_EQ(data<int8_t>(1), (std::vector<int8_t>{2, 2}));
  EXPECT_EQ(tqGetRunTimeParamData(S.get(), 1), address);

  int bad[2] = {-1, 1};
  EXPECT_FALSE(tqCreateRunTimeParamFromData(S.get(), values.data(), 2, bad, 0, 0, 0, 0, nullptr, 1,
                                            "Bad", 0, 0));
  EXPECT_FALSE(tqCreateRunTimeParamFromData(S.get(), nullptr, 2, d2, 0, 0, 0, 0, nullptr, 1, "Null", 0, 0));
}

// The host's copy of a block's computed table counts against the model's memory limit: charged
// before it is made (refused with the host's message id, the old storage kept), re-registration
// charges the difference, and dropped parameters give theirs back.
TEST_F(RunTimeParams, StorageIsChargedToTheModelMemoryLimit) {
  std::vector<qy::ArrayPtr> params;
  params.push_back(row({1, 2, 3}));
  make(std::move(params));
  TesModel &model = *S->model;
  model.memoryLimit = 100;
  std::vector<double> table(12, 0.5);
  int dims[2] = {12, 1};
  ASSERT_TRUE(tqCreateRunTimeParamFromData(S.get(), table.data(), 2, dims, tes::kTypeDouble, 0, 1, 0, nullptr, 0,
                                           "Table", tes::kTypeDouble, 0));
  EXPECT_EQ(model.memoryCharged, 96);
  ASSERT_TRUE(tqRegDlgParamAsRunTimeParam(S.get(), 0, 1, "Gain", tes::kTypeInt8));  // 3 more bytes
  EXPECT_EQ(model.memoryCharged, 99);

  dims[0] = 13;  // 104 bytes: 8 more than the table holds now, past the limit
  table.push_back(0.5);
  EXPECT_FALSE(tqCreateRunTimeParamFromData(S.get(), table.data(), 2, dims, tes::kTypeDouble, 0, 1, 0, nullptr, 0,
                                            "Table", tes::kTypeDouble, 0));
  EXPECT_EQ(model.memoryCharged, 99);
  EXPECT_EQ(tqGetRunTimeParamNumElements(S.get(), 0), 12);
  const std::string refusal = tes::memoryRefusal(S.get());
  EXPECT_NE(refusal.find("dsphost:engine:memoryLimit"), std::string::npos) << refusal;
  EXPECT_NE(refusal.find("its run-time parameter Table"), std::string::npos) << refusal;
  tes::clearErrorStatus(S.get());

  dims[0] = 2;  // smaller: the difference is given back
  ASSERT_TRUE(tqCreateRunTimeParamFromData(S.get(), table.data(), 2, dims, tes::kTypeDouble, 0, 1, 0, nullptr, 0,
                                           "Table", tes::kTypeDouble, 0));
  EXPECT_EQ(model.memoryCharged, 19);
  ASSERT_TRUE(tqSetNumRunTimeParams(S.get(), 0));
  EXPECT_EQ(model.memoryCharged, 0);
}

TEST_F(RunTimeParams, RawServiceOneRecord) {
  make({});
  uint8_t flags[3] = {1, 0, 1};
  int dims[2] = {3, 1};
  int dlg[1] = {3};
  TesRunTimeParamRecord r;
  r.name = "RTP_COEFF3_BOOL";
  r.numDims = 2;
  r.dims = dims;
  r.dataTypeId = tes::kTypeBoolean;
  r.data = flags;
  r.numDlgParamIndices = 1;
  r.dlgParamIndices = dlg;
  r.transformed = true;
  r.runTimeParamIndex = 1;
  EXPECT_TRUE(tqRegisterRunTimeParam(S.get(), &r));
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(data<uint8_t>(1), (std::vector<uint8_t>{1, 0, 1}));
}

}  // namespace
