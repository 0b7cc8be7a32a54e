// Best-precision fraction lengths, largest-magnitude values and the full-precision rules.
#include <tescommon/data_types.h>

#include <cmath>
#include <limits>

#include "record_fixture.h"

namespace {

using namespace DSPTesCommon;

TEST(BestPrecision, DecidedCases) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double x;
    int wl, sgn, f;
  } cases[] = {
      {1.0, 16, 1, 14},                 // 1.0 gets WL - 2 for a signed type
      {0.99999, 16, 1, 14},             // so does every value that rounds to 1.0
      {1.0 - std::ldexp(1, -16), 16, 1, 14},  // a tie rounds up, out of range
      {1.0 - std::ldexp(1, -15), 16, 1, 15},
      {-1.0, 16, 1, 15},                // the most negative value fits exactly
      {3.0, 16, 1, 13},
      {-3.0, 16, 0, 14},                // unsigned types use |x|
      {0.0, 16, 1, 15},
      {0.0, 16, 0, 16},
      {1000.0, 8, 1, -3},               // negative fraction lengths
      {1e-5, 8, 1, 23},                 // fraction lengths beyond the word length
      {0.75, 1, 1, -1},
      {-0.75, 1, 1, 1},                 // -1.5 rounds (ties up) to -1, inside [-1, 0]
      {1.0, 128, 1, 126},
      {1.0, 128, 0, 127},
      {nan, 16, 1, 0},
      {inf, 16, 1, 0},
      {-inf, 16, 0, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(dspComputeBestPrecFracLength(c.x, c.wl, c.sgn), c.f) << c.x << " " << c.wl << " " << c.sgn;
}

// Naive reference: scan f downward and test the stored integer in long double arithmetic.
int referenceFracLength(double x, int wl, bool sgn) {
  long double lo = sgn ? -std::ldexp(1.0L, wl - 1) : 0.0L;
  long double hi = sgn ? std::ldexp(1.0L, wl - 1) - 1 : std::ldexp(1.0L, wl) - 1;
  long double v = sgn ? x : std::fabs(x);
  for (int f = 1200; f > -1200; --f) {
    long double r = std::floor(std::ldexp(v, f) + 0.5L);
    if (r >= lo && r <= hi) return f;
  }
  return -9999;
}

TEST(BestPrecision, AgreesWithANaiveScanOverSmallWordLengths) {
  std::vector<double> values;
  for (int k = -40; k <= 40; ++k) {
    double base = std::ldexp(1.0, k);
    for (double m : {1.0, 0.999, 0.75, 0.5000001, 1.25, 1.5, 1.999999, 1.0 - 1e-12})
      for (double s : {1.0, -1.0}) values.push_back(s * m * base);
  }
  for (int wl = 1; wl <= 16; ++wl)
    for (bool sgn : {true, false})
      for (double x : values)
        ASSERT_EQ(dspComputeBestPrecFracLength(x, wl, sgn), referenceFracLength(x, wl, sgn))
            << x << " " << wl << " " << sgn;
}

TEST(BestPrecision, LargestMagnitudeKeepsSignAndFirstOnTies) {
  const double real[] = {0.5, -2.0, 2.0, 1.0};
  EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(real, 4, false), -2.0);
  const double pairs[] = {1.0, -0.5, -0.25, 3.0};  // (re, im) pairs: imaginary 3 wins
  EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(pairs, 2, true), 3.0);
  EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(pairs, 2, false), 1.0);  // only 2 values read
  const double withNaN[] = {std::nan(""), -0.5};
  EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(withNaN, 2, false), -0.5);
  EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(real, 0, false), 0.0);
  EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(nullptr, 3, false), 0.0);

  qy::ArrayPtr a(qyCreateDoubleMatrix(2, 1, qyCOMPLEX));
  qyGetPr(a.get())[0] = 1.0;
  qyGetPi(a.get())[0] = -7.0;
  qyGetPr(a.get())[1] = 7.0;
  EXPECT_EQ(dspGetQyArrayDoubleValueWithMaxAbsVal(a.get()), -7.0);
  qy::ArrayPtr ints(qyCreateNumericMatrix(1, 2, qyINT8_CLASS, qyREAL));
  static_cast<int8_t *>(qyGetData(ints.get()))[1] = -128;
  EXPECT_EQ(dspGetQyArrayDoubleValueWithMaxAbsVal(ints.get()), -128.0);
}

class Rules : public tctest::RecordTest {};

TEST_F(Rules, ProductIsFullPrecisionAndReportsOnlyWhenFinal) {
  struct Case {
    int wlA, flA, wlB, flB;
    bool final;
    int wl, fl;
    bool ok;
  } cases[] = {
      {16, 15, 16, 15, true, 32, 30, true},
      {64, 0, 64, 10, true, 128, 10, true},
      {8, -2, 12, 20, true, 20, 18, true},
      {65, 0, 64, 0, false, 129, 0, true},  // the full product: never reported
      {65, 0, 64, 0, true, 129, 0, false},
  };
  for (const Case &c : cases) {
    clearError();
    int wl = 0, fl = 0;
    EXPECT_EQ(dspComputeProdOutWordAndFracLength(rec(), c.wlA, c.flA, c.wlB, c.flB, &wl, &fl, true, c.final), c.ok);
    EXPECT_EQ(wl, c.wl);
    EXPECT_EQ(fl, c.fl);
    if (c.ok) {
      EXPECT_FALSE(error());
    } else {
      EXPECT_EQ(errorId(), "dsphost:fixpt:prodOutWordLengthTooLarge");
      EXPECT_EQ(errorArgs(), (std::vector<std::string>{"m/T", "129", "128"}));
    }
  }
}

TEST_F(Rules, AccumulatorAddsTheBitsOfTheAdditionCount) {
  struct Case {
    int n, guard;
  } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {1000, 10}};
  for (const Case &c : cases) {
    int wl = 0, fl = 0;
    EXPECT_TRUE(dspComputeAccumWordAndFracLength(rec(), 32, 30, &wl, &fl, c.n, true)) << c.n;
    EXPECT_EQ(wl, 32 + c.guard) << c.n;
    EXPECT_EQ(fl, 30);
  }
  int wl = 0, fl = 0;
  EXPECT_TRUE(dspComputeAccumWordAndFracLength(rec(), 127, 0, &wl, &fl, 2, false));
  EXPECT_FALSE(error());
  EXPECT_FALSE(dspComputeAccumWordAndFracLength(rec(), 127, 0, &wl, &fl, 2, true));
  EXPECT_EQ(wl, 129);
  EXPECT_EQ(errorId(), "dsphost:fixpt:accumWordLengthTooLarge");
}

TEST_F(Rules, SumOfTwoOperandTypes) {
  auto reg = [&](bool s, int wl, int fl) { return tqRegisterFixPtDataType(rec(), s, wl, fl, false); };
  struct Case {
    int a, b;
    int wl, fl, sgn;
  } cases[] = {
      {reg(true, 16, 15), reg(false, 8, 0), 25, 15, 1},
      {tes::kTypeInt8, tes::kTypeInt8, 9, 0, 1},
      {reg(false, 8, 0), reg(false, 8, 0), 9, 0, 0},
      {reg(true, 8, 10), reg(true, 8, -2), 21, 10, 1},
  };
  const int signs[2] = {1, 1};
  for (const Case &c : cases) {
    int ids[2] = {c.a, c.b};
    int id = -5;
    ASSERT_TRUE(dspComputeAccumInternalRuleAsSum(rec(), 2, signs, false, 0, 3, 0, nullptr, ids, &id));
    EXPECT_EQ(dspGetDataTypeWordLength(rec(), id), c.wl);
    EXPECT_EQ(dspGetDataTypeFracLength(rec(), id), c.fl);
    EXPECT_EQ(dspGetDataTypeSignedStatus(rec(), id), c.sgn);
  }
  int ids[2] = {tes::kTypeSingle, reg(true, 8, 0)};
  int id = -5;
  ASSERT_TRUE(dspComputeAccumInternalRuleAsSum(rec(), 2, signs, false, 0, 3, 0, nullptr, ids, &id));
  EXPECT_EQ(id, tes::kTypeSingle);
  int wide[2] = {reg(true, 128, 0), reg(false, 128, 128)};
  EXPECT_FALSE(dspComputeAccumInternalRuleAsSum(rec(), 2, signs, false, 0, 3, 0, nullptr, wide, &id));
  EXPECT_EQ(errorId(), "dsphost:fixpt:accumWordLengthTooLarge");
}

TEST_F(Rules, InternalRuleErrorsCarryTheWordLength) {
  dspSetProdOutInternalRuleErr(rec(), 0, 140);
  EXPECT_EQ(errorId(), "dsphost:fixpt:prodOutWordLengthTooLarge");
  EXPECT_EQ(errorArgs(), (std::vector<std::string>{"m/T", "140", "128"}));
  dspSetAccumInternalRuleErr(rec(), 0, 131);
  EXPECT_EQ(errorArgs(), (std::vector<std::string>{"m/T", "131", "128"}));
}

}  // namespace
