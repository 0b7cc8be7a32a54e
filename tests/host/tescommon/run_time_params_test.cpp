// Run-time parameters created and updated from double data, and host arrays converted into new
// storage.
#include <tescommon/memory.h>
#include <tescommon/run_time_params.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "record_fixture.h"

namespace {

using namespace DSPTesCommon;

class RunTimeParams : public tctest::RecordTest {
 protected:
  void SetUp() override {
    makeRecord({});
    ASSERT_TRUE(tqSetNumRunTimeParams(rec(), 3));
  }
  template <class T>
  std::vector<T> data(int index, int count) {
    const T *p = static_cast<const T *>(GetRTPDataPtr(rec(), index));
    return p ? std::vector<T>(p, p + count) : std::vector<T>{};
  }
};

TEST_F(RunTimeParams, ConversionRoundsTiesAwayAndSaturates) {
  const double values[] = {0.4, 1.5, -2.5, 300, -1e9, std::nan("")};
  const int dims[] = {1, 6};
  const int deps[] = {4};
  ASSERT_TRUE(ConvertDTypeAndCreateRTP(rec(), values, 2, dims, 0, 0, 0, "Coeffs", tes::kTypeInt8, -1, true, 1, deps));
  EXPECT_EQ(GetRTPNumElements(rec(), 0), 6);
  EXPECT_FALSE(GetRTPIsComplex(rec(), 0));
  EXPECT_EQ(GetRTPDTypeId(rec(), 0), tes::kTypeInt8);
  EXPECT_EQ(data<int8_t>(0, 6), (std::vector<int8_t>{0, 2, -3, 127, -128, 0}));
  EXPECT_EQ(tqGetRunTimeParam(rec(), 0)->dlgDependencies, std::vector<int>{4});
  EXPECT_EQ(tqGetRunTimeParam(rec(), 0)->name, "Coeffs");

  // Boolean: non-zero (NaN included) is 1; single: IEEE nearest.
  const double b[] = {0.0, std::nan(""), -1.0};
  const int three[] = {3};
  ASSERT_TRUE(ConvertDTypeAndCreateRTP(rec(), b, 1, three, 0, 0, 1, "B", tes::kTypeBoolean, 0, false, 0, nullptr));
  EXPECT_EQ(data<uint8_t>(1, 3), (std::vector<uint8_t>{0, 1, 1}));
  const double s[] = {0.1};
  const int one[] = {1};
  ASSERT_TRUE(ConvertDTypeAndCreateRTP(rec(), s, 1, one, 0, 0, 2, "S", tes::kTypeSingle, 0, false, 0, nullptr));
  EXPECT_EQ(data<float>(2, 1)[0], 0.1f);
}

TEST_F(RunTimeParams, ComplexDataArriveRealPartsFirstAndAreStoredInterleaved) {
  const double values[] = {1.0, 2.0, 10.0, 20.0};
  const int dims[] = {2, 1};
  ASSERT_TRUE(ConvertDTypeAndCreateRTP(rec(), values, 2, dims, 0, 1, 0, "C", tes::kTypeDouble, 0, false, 0, nullptr));
  EXPECT_TRUE(GetRTPIsComplex(rec(), 0));
  EXPECT_EQ(GetRTPNumElements(rec(), 0), 2);
  EXPECT_EQ(data<double>(0, 4), (std::vector<double>{1.0, 10.0, 2.0, 20.0}));

  const double next[] = {-1.0, -2.0, 5.0, 6.0};
  void *before = GetRTPDataPtr(rec(), 0);
  ASSERT_TRUE(ConvertDTypeAndUpdateRTP(rec(), 0, next, 0, -1));
  EXPECT_EQ(GetRTPDataPtr(rec(), 0), before);  // updated in place
  EXPECT_EQ(data<double>(0, 4), (std::vector<double>{-1.0, 5.0, -2.0, 6.0}));
}

TEST_F(RunTimeParams, FixedPointTargetsQuantiseAndSaturate) {
  int q15 = tqRegisterFixPtDataType(rec(), true, 16, 15, false);
  const double values[] = {1.0, -1.0, 0.5, std::ldexp(1.0, -16)};
  const int dims[] = {4};
  ASSERT_TRUE(ConvertDTypeAndCreateRTP(rec(), values, 1, dims, 0, 0, 0, "AZero", q15, 0, false, 0, nullptr));
  // 1.0 cannot be held: it saturates; 2^-16 is a tie, rounded away from zero.
  EXPECT_EQ(data<int16_t>(0, 4), (std::vector<int16_t>{32767, -32768, 16384, 1}));
}

TEST_F(RunTimeParams, FailuresAreReported) {
  const double v[] = {1.0};
  const int bad[] = {-1};
  EXPECT_FALSE(ConvertDTypeAndCreateRTP(rec(), v, 1, bad, 0, 0, 0, "X", 0, 0, false, 0, nullptr));
  EXPECT_EQ(errorId(), "dsphost:rtp:createFailed");
  EXPECT_EQ(errorArgs(), (std::vector<std::string>{"m/T", "X", "0"}));
  clearError();
  const int one[] = {1};
  EXPECT_FALSE(ConvertDTypeAndCreateRTP(rec(), v, 1, one, 0, 0, 7, "Y", 0, 0, false, 0, nullptr));
  EXPECT_EQ(errorId(), "dsphost:rtp:createFailed");
  clearError();
  EXPECT_FALSE(ConvertDTypeAndCreateRTP(rec(), v, 1, one, 0, 0, 0, "Z", 99, 0, false, 0, nullptr));
  clearError();
  EXPECT_FALSE(ConvertDTypeAndUpdateRTP(rec(), 1, v, 0, 0));  // never registered
  EXPECT_EQ(errorId(), "dsphost:rtp:updateFailed");
  EXPECT_EQ(GetRTPNumElements(rec(), 1), 0);
  EXPECT_EQ(GetRTPDTypeId(rec(), 1), tes::kTypeNone);
  EXPECT_EQ(GetRTPDataPtr(rec(), 9), nullptr);
}

TEST_F(RunTimeParams, HostArraysConvertIntoNewStorage) {
  qy::ArrayPtr ints(qyCreateNumericMatrix(1, 3, qyINT16_CLASS, qyREAL));
  auto *d = static_cast<int16_t *>(qyGetData(ints.get()));
  d[0] = -5, d[1] = 300, d[2] = 7;
  auto *asDouble = static_cast<double *>(CreateNewDataPtrFromQyArray(rec(), ints.get(), "'Initial conditions'", 0));
  ASSERT_NE(asDouble, nullptr);
  EXPECT_EQ(std::vector<double>(asDouble, asDouble + 3), (std::vector<double>{-5, 300, 7}));
  tsFree(asDouble);

  qy::ArrayPtr c(qyCreateDoubleMatrix(1, 2, qyCOMPLEX));
  qyGetPr(c.get())[0] = 1.5, qyGetPr(c.get())[1] = -70000;
  qyGetPi(c.get())[0] = 2.5, qyGetPi(c.get())[1] = 0.49;
  auto *asInt16 = static_cast<int16_t *>(CreateNewDataPtrFromQyArray(rec(), c.get(), "x", tes::kTypeInt16));
  ASSERT_NE(asInt16, nullptr);
  EXPECT_EQ(std::vector<int16_t>(asInt16, asInt16 + 4), (std::vector<int16_t>{2, 3, -32768, 0}));
  tsFree(asInt16);

  qy::ArrayPtr empty(qyCreateDoubleMatrix(0, 0, qyREAL));
  void *e = CreateNewDataPtrFromQyArray(rec(), empty.get(), "x", tes::kTypeInt32);
  EXPECT_NE(e, nullptr);
  tsFree(e);
  EXPECT_FALSE(error());

  qy::ArrayPtr t(qyCreateString("abc"));
  EXPECT_EQ(CreateNewDataPtrFromQyArray(rec(), t.get(), "'Generated window values'", 0), nullptr);
  EXPECT_EQ(errorId(), "dsphost:rtp:conversionFailed");
  EXPECT_EQ(errorArgs(), (std::vector<std::string>{"m/T", "'Generated window values'"}));
  clearError();
  EXPECT_EQ(CreateNewDataPtrFromQyArray(rec(), ints.get(), "x", 99), nullptr);
  EXPECT_EQ(errorId(), "dsphost:rtp:conversionFailed");
}

}  // namespace
