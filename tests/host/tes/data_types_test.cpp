// Data-type ids: built-in sizes, registered fixed-point types and conversion into them.
#include <gtest/gtest.h>
#include <tes.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

TEST(DataTypes, BuiltinSizesZerosAndUnknownIds) {
  TesStruct S;
  const int sizes[] = {8, 4, 1, 1, 2, 2, 4, 4, 1};
  for (int id = 0; id <= 8; ++id) {
    EXPECT_EQ(tqGetDataTypeSize(&S, id), sizes[id]) << id;
    const auto *z = static_cast<const unsigned char *>(tqGetDataTypeZero(&S, id));
    ASSERT_NE(z, nullptr);
    for (int b = 0; b < 2 * sizes[id]; ++b) EXPECT_EQ(z[b], 0) << id;  // complex: twice
  }
  EXPECT_EQ(tqGetDataTypeSize(&S, tes::kTypePointer), 8);
  EXPECT_STREQ(tqGetDataTypeName(&S, 3), "uint8");
  for (int id : {-10, -1, 9, 10, 12, 15, 16, 1000}) {
    EXPECT_EQ(tqGetDataTypeSize(&S, id), -1) << id;
    EXPECT_EQ(tqGetDataTypeZero(&S, id), nullptr) << id;
  }
  const tes::DataTypeInfo *i16 = tqGetDataTypeInfo(&S, 4);
  EXPECT_TRUE(i16->isSigned);
  EXPECT_EQ(i16->wordLength, 16);
  EXPECT_EQ(tqGetDataTypeInfo(&S, 0)->wordLength, 0);
}

TEST(DataTypes, RegisteredFixedPointIdsArePerModelAndDeduplicated) {
  TesStruct S;
  int a = tqRegisterFixPtDataType(&S, true, 16, 15, false);
  EXPECT_EQ(a, tes::kFirstRegisteredType);
  EXPECT_EQ(tqRegisterFixPtDataType(&S, true, 16, 15, false), a);
  int b = tqRegisterFixPtDataType(&S, true, 16, 15, true);
  EXPECT_NE(b, a);
  EXPECT_EQ(tqGetDataTypeSize(&S, b), 8);  // scaled double
  EXPECT_STREQ(tqGetDataTypeName(&S, a), "sfix16_En15");
  EXPECT_EQ(tqGetErrorStatus(&S), nullptr);
  EXPECT_EQ(tqRegisterFixPtDataType(&S, false, 0, 0, false), -1);
  EXPECT_EQ(tes::parseDiagnostic(tqGetErrorStatus(&S))->id, "dsphost:fixpt:wordLengthTooSmall");
  EXPECT_EQ(tqRegisterFixPtDataType(&S, false, 129, 0, false), -1);
  auto d = tes::parseDiagnostic(tqGetErrorStatus(&S));
  EXPECT_EQ(d->id, "dsphost:fixpt:wordLengthTooLarge");
  EXPECT_EQ(d->args[1].value, "129");
  tes::clearErrorStatus(&S);
  struct Case {
    int wl, bytes;
  };
  for (Case c : {Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{17, 4}, Case{33, 8}, Case{64, 8},
                 Case{65, 16}, Case{128, 16}}) {
    int id = tqRegisterFixPtDataType(&S, false, c.wl, 0, false);
    EXPECT_EQ(tqGetDataTypeSize(&S, id), c.bytes) << c.wl;
    EXPECT_NE(tqGetDataTypeZero(&S, id), nullptr);
  }
  TesStruct other;  // another model starts its own id space
  EXPECT_EQ(tqGetDataTypeSize(&other, a), -1);
}

TEST(DataTypes, FixedPointConversionRoundsTiesAwayAndSaturates) {
  TesStruct S;
  int s8 = tqRegisterFixPtDataType(&S, true, 8, 4, false);    // step 1/16, range [-8, 7.9375]
  int u5 = tqRegisterFixPtDataType(&S, false, 5, -1, false);  // step 2, range [0, 62]
  std::vector<double> in = {0.03125, -0.03125, 100.0, -100.0, NAN, 1.0};
  std::vector<int8_t> out(in.size());
  ASSERT_TRUE(tes::convertFromDouble(*S.model, s8, in.data(), in.size(), out.data()));
  EXPECT_EQ(out, (std::vector<int8_t>{1, -1, 127, -128, 0, 16}));
  std::vector<uint8_t> u(in.size());
  ASSERT_TRUE(tes::convertFromDouble(*S.model, u5, in.data(), in.size(), u.data()));
  EXPECT_EQ(u, (std::vector<uint8_t>{0, 0, 31, 0, 0, 1}));
  // Sign extension into the container: a 12-bit value in 2 bytes.
  int s12 = tqRegisterFixPtDataType(&S, true, 12, 0, false);
  double v = -5000.0;
  int16_t c = 0;
  ASSERT_TRUE(tes::convertFromDouble(*S.model, s12, &v, 1, &c));
  EXPECT_EQ(c, -2048);
}

TEST(DataTypes, WideFixedPointUsesTheFullContainer) {
  TesStruct S;
  int s128 = tqRegisterFixPtDataType(&S, true, 128, 0, false);
  int u128 = tqRegisterFixPtDataType(&S, false, 128, 0, false);
  double big[2] = {1e300, -1e300};
  unsigned __int128 out[2];
  ASSERT_TRUE(tes::convertFromDouble(*S.model, s128, big, 2, out));
  EXPECT_EQ(out[0], (static_cast<unsigned __int128>(1) << 127) - 1);
  EXPECT_EQ(out[1], static_cast<unsigned __int128>(1) << 127);
  ASSERT_TRUE(tes::convertFromDouble(*S.model, u128, big, 2, out));
  EXPECT_EQ(out[0], ~static_cast<unsigned __int128>(0));
  EXPECT_EQ(out[1], 0u);
  double exact = std::ldexp(1.0, 100) + std::ldexp(1.0, 48);
  ASSERT_TRUE(tes::convertFromDouble(*S.model, s128, &exact, 1, out));
  EXPECT_EQ(out[0], (static_cast<unsigned __int128>(1) << 100) + (static_cast<unsigned __int128>(1) << 48));
}

TEST(DataTypes, ScaledDoublesHoldTheQuantisedValue) {
  TesStruct S;
  int sd = tqRegisterFixPtDataType(&S, true, 8, 2, true);  // step 0.25, range [-32, 31.75]
  double in[3] = {0.375, 100.0, -0.125};
  double out[3];
  ASSERT_TRUE(tes::convertFromDouble(*S.model, sd, in, 3, out));
  EXPECT_EQ(out[0], 0.5);
  EXPECT_EQ(out[1], 31.75);
  EXPECT_EQ(out[2], -0.25);
}

bool hookCalled = false;
bool fakeConverter(const tes::DataTypeInfo &t, const double *, size_t n, void *dst) {
  hookCalled = true;
  std::memset(dst, 0x5a, n * static_cast<size_t>(t.size));
  return true;
}

TEST(DataTypes, FixedPointLibraryHookTakesOverRegisteredTypesOnly) {
  TesStruct S;
  int fx = tqRegisterFixPtDataType(&S, true, 16, 8, false);
  tes::setFixedPointConverter(fakeConverter);
  double v = 1.0;
  int16_t out = 0;
  ASSERT_TRUE(tes::convertFromDouble(*S.model, fx, &v, 1, &out));
  EXPECT_TRUE(hookCalled);
  EXPECT_EQ(out, 0x5a5a);
  hookCalled = false;
  int8_t i8 = 0;
  ASSERT_TRUE(tes::convertFromDouble(*S.model, tes::kTypeInt8, &v, 1, &i8));
  EXPECT_FALSE(hookCalled);
  tes::setFixedPointConverter(nullptr);
}

TEST(DataTypes, ConvertBetweenForDstId) {
  TesStruct S;
  double v = 0.7071;
  int16_t q15 = 0;
  int fx = tqRegisterFixPtDataType(&S, true, 16, 15, false);
  ASSERT_TRUE(tqCallConvertBetweenForDstId(&S, fx, 0, 1, &v, 0, &q15));
  EXPECT_EQ(q15, static_cast<int16_t>(std::lround(0.7071 * 32768)));
  double one = 1.0;
  ASSERT_TRUE(tqCallConvertBetweenForDstId(&S, fx, 0, 1, &one, 0, &q15));
  EXPECT_EQ(q15, 32767);  // 1.0 saturates
  double back = 0;
  ASSERT_TRUE(tqCallConvertBetweenForDstId(&S, 0, fx, 1, &q15, 0, &back));
  EXPECT_EQ(back, 32767.0 / 32768.0);
  uint32_t u = 4000000000u;
  float f = 0;
  ASSERT_TRUE(tqCallConvertBetweenForDstId(&S, 1, 7, 1, &u, 0, &f));
  EXPECT_EQ(f, 4e9f);
  EXPECT_FALSE(tqCallConvertBetweenForDstId(&S, 40, 0, 1, &v, 0, &f));
  EXPECT_FALSE(tqCallConvertBetweenForDstId(&S, 0, 0, -1, &v, 0, &back));
}

}  // namespace
