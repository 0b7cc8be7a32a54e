// Work widths and initial conditions of the digital filter on settled ports: the run-time
// parameters and work vectors of each configuration on the floating- and fixed-point paths, and
// the initial-condition fill of the fixed-point direct form I.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "block_driver.h"

namespace {

using digitalfilter_test::BlockDriver;
using digitalfilter_test::dialog;

struct Vector {
  std::string name;
  int width;
};

std::vector<Vector> workVectors(TesStruct *S) {
  std::vector<Vector> v;
  for (int i = 0; i < tqGetNumDWork(S); ++i) v.push_back({tqGetDWorkName(S, i), tqGetDWorkWidth(S, i)});
  return v;
}

std::string describe(const std::vector<Vector> &v) {
  std::string s;
  for (const Vector &x : v) s += x.name + ":" + std::to_string(x.width) + " ";
  return s;
}

std::string runTimeParams(TesStruct *S) {
  std::string s;
  for (int i = 0; i < tqGetNumRunTimeParams(S); ++i) {
    const TesRunTimeParam *p = tqGetRunTimeParam(S, i);
    s += p ? p->name : std::string("-");
    s += " ";
  }
  return s;
}

// Settles input 0 as frames of `frame` samples of `channels` channels of the given type, then runs
// the work widths.
void settle(BlockDriver &b, int frame, int channels, int type, int complexity = 0) {
  b.inputDims(0, {frame, channels});
  b.inputType(0, type);
  b.inputComplexity(0, complexity);
  ASSERT_EQ(b.errorId(), "");
  b.call(111);
}

struct Case {
  const char *what;
  std::vector<std::pair<int, std::string>> dialog;
  bool fixpt;
  int channels;
  std::string params;
  std::string vectors;
};

TEST(DigitalFilterWorkWidths, RunTimeParametersAndWorkVectorsPerConfiguration) {
  const std::string num4 = "[1, 0.5, 0.25, 0.125]", den3 = "[1, -0.5, 0.25]";
  const std::string sos3 = "[[1,1,1],[0.5,0.5,0.5],[0.1,0.1,0.1],[0.2,0.2,0.2],[0.1,0.1,0.1]]";
  const std::vector<Case> cases = {
      {"FIR direct form", {{5, "[1,2,3,4,5,6,7,8]"}}, false, 3, "ICRTP RTP1COEFF ",
       "FILT_STATES:24 CIRCBUFFIDX:1 "},
      {"FIR symmetric", {{2, "7"}, {5, "[1,2,3,4,4,3,2,1]"}}, false, 3, "ICRTP RTP1COEFF ",
       "FILT_STATES:21 CIRCBUFFIDX:1 "},
      {"FIR lattice", {{2, "6"}, {7, "[0.5, 0.25]"}}, false, 3, "ICRTP RTP1COEFF ",
       "FILT_STATES:6 "},
      {"IIR DF1", {{1, "0"}, {2, "2"}, {5, num4}, {6, den3}}, false, 2,
       "ICRTP RTP1COEFF RTP2COEFF IC2RTP ", "FILT_STATES:14 CIRCBUFFIDX:2 "},
      {"IIR DF1 fixed point", {{1, "0"}, {2, "2"}, {5, num4}, {6, den3}}, true, 2,
       "ICRTP RTP1COEFF RTP2COEFF IC2RTP ", "DF1_ZERO_STATES:6 DF1_POLE_STATES:4 CIRCBUFFIDX:2 "},
      {"IIR DF1T fixed point", {{1, "0"}, {2, "3"}, {5, num4}, {6, den3}}, true, 2,
       "ICRTP RTP1COEFF RTP2COEFF IC2RTP ", "DF1_ZERO_STATES:8 DF1_POLE_STATES:6 "},
      {"IIR DF2", {{1, "0"}, {2, "4"}, {5, num4}, {6, den3}}, false, 2,
       "ICRTP RTP1COEFF RTP2COEFF ", "FILT_STATES:8 CIRCBUFFIDX:1 "},
      {"sections DF2", {{1, "3"}, {2, "4"}, {8, sos3}, {9, "[1,1,1,1]"}}, false, 2,
       "ICRTP RTP1COEFF RTP2COEFF ", "FILT_STATES:12 "},
      {"sections DF2 fixed point", {{1, "3"}, {2, "4"}, {8, sos3}, {9, "[1,1,1,1]"}}, true, 2,
       "ICRTP RTP1COEFF RTP2COEFF RTP3COEFF ", "FILT_STATES:12 "},
      {"sections DF1 fixed point", {{1, "3"}, {2, "2"}, {8, sos3}, {9, "[1,1,1,1]"}}, true, 2,
       "ICRTP RTP1COEFF RTP2COEFF RTP3COEFF IC2RTP ",
       "DF1_ZERO_STATES:12 DF1_POLE_STATES:12 "},
  };
  for (const Case &c : cases) {
    BlockDriver b(dialog(c.dialog));
    ASSERT_TRUE(b.setUp()) << c.what << ": " << b.errorId();
    settle(b, 4, c.channels, c.fixpt ? b.signedFixpt(16, 8) : 0);
    EXPECT_EQ(b.errorId(), "") << c.what;
    EXPECT_EQ(runTimeParams(b.record()), c.params) << c.what;
    EXPECT_EQ(describe(workVectors(b.record())), c.vectors) << c.what;
  }
}

TEST(DigitalFilterWorkWidths, FixedPointSectionArraysAreSplitFromTheMatrix) {
  BlockDriver b(dialog({{1, "3"}, {2, "4"},
                        {8, "[[0.5,0.25],[0.125,-0.5],[0.75,0.5],[-0.25,0.125],[0.5,-0.75]]"},
                        {9, "[1,1,1]"}}));
  ASSERT_TRUE(b.setUp());
  settle(b, 1, 1, b.signedFixpt(16, 8));
  ASSERT_EQ(b.errorId(), "");
  ASSERT_EQ(tqGetRunTimeParamNumElements(b.record(), 1), 6);
  ASSERT_EQ(tqGetRunTimeParamNumElements(b.record(), 2), 4);
  // Coefficient type sfix16_En15: stored integers are the values times 2^15.
  const auto *num = static_cast<const int16_t *>(tqGetRunTimeParamData(b.record(), 1));
  const auto *den = static_cast<const int16_t *>(tqGetRunTimeParamData(b.record(), 2));
  EXPECT_EQ(std::vector<int>(num, num + 6), (std::vector<int>{16384, 4096, 24576, 8192, -16384, 16384}));
  EXPECT_EQ(std::vector<int>(den, den + 4), (std::vector<int>{-8192, 16384, 4096, -24576}));
}

TEST(DigitalFilterWorkWidths, ComplexNumeratorWithRealDenominatorRegistersBothComplex) {
  BlockDriver b(dialog({{1, "0"}, {2, "4"}, {5, R"({"real": [1, 0.5], "imag": [0, 1]})"},
                        {6, "[1, 0.5]"}}));
  ASSERT_TRUE(b.setUp());
  settle(b, 1, 1, 0, 1);
  ASSERT_EQ(b.errorId(), "");
  EXPECT_EQ(tqGetRunTimeParamComplexSignal(b.record(), 1), 1);
  EXPECT_EQ(tqGetRunTimeParamComplexSignal(b.record(), 2), 1);
}

TEST(DigitalFilterWorkWidths, FixedPointAllPoleFromPortsNeedsA0One) {
  BlockDriver b(dialog({{0, "2"}, {1, "2"}, {2, "0"}, {4, "0"}}));
  ASSERT_TRUE(b.setUp());
  b.inputDims(1, {1, 3});
  settle(b, 1, 1, b.signedFixpt(16, 8));
  EXPECT_EQ(b.errorId(), "dsp:block:a0MustEqualOneFromInput");
  EXPECT_EQ(runTimeParams(b.record()), "ICRTP ");
  EXPECT_TRUE(workVectors(b.record()).empty());
}

TEST(DigitalFilterWorkWidths, FixedPointDirectFormOneNeedsTwoCoefficientsEachSide) {
  BlockDriver b(dialog({{1, "0"}, {2, "2"}, {5, "[0.5]"}, {6, "[1, 0.5]"}}));
  ASSERT_TRUE(b.setUp());
  settle(b, 1, 1, b.signedFixpt(16, 8));
  EXPECT_EQ(b.errorId(), "dsp:block:scalarCoeffNotAllowFixptIIRDirI");
}

TEST(DigitalFilterWorkWidths, FixedPointDialogA0MustBeOne) {
  BlockDriver b(dialog({{1, "0"}, {2, "4"}, {5, "[0.5, 0.25]"}, {6, "[2, 0.5]"}}));
  ASSERT_TRUE(b.setUp());
  settle(b, 1, 1, b.signedFixpt(16, 8));
  EXPECT_EQ(b.errorId(), "dsp:block:a0MustEqualOne");
  EXPECT_EQ(runTimeParams(b.record()), "ICRTP RTP1COEFF RTP2COEFF ");
  EXPECT_TRUE(workVectors(b.record()).empty());
}

// Real input, complex coefficients: the zero-side states are real while their initial conditions
// are registered complex; each state keeps the real part.
TEST(DigitalFilterInitialConditions, RealStatesOfComplexInitialConditionsKeepTheRealPart) {
  BlockDriver b(dialog({{1, "0"}, {2, "2"}, {5, R"({"real": [0.5, 0.25, 0.125], "imag": [0.1, 0, 0]})"},
                        {6, "[1, 0.5]"}, {11, R"({"real": [1, 3], "imag": [2, 4]})"}}));
  ASSERT_TRUE(b.setUp());
  settle(b, 1, 1, b.signedFixpt(16, 8));
  b.outputComplexity(0, 1);
  ASSERT_EQ(b.errorId(), "");
  std::string error;
  ASSERT_TRUE(tes::allocateWorkVectors(b.record(), &error)) << error;
  ASSERT_FALSE(tqGetDWorkComplexSignal(b.record(), 0));
  b.call(102);
  ASSERT_EQ(b.errorId(), "");
  const auto *zero = static_cast<const int16_t *>(tqGetDWork(b.record(), 0));
  EXPECT_EQ(zero[0], 256);
  EXPECT_EQ(zero[1], 768);
}

TEST(DigitalFilterInitialConditions, FillLayoutsPerStructure) {
  struct FillCase {
    const char *what;
    std::vector<std::pair<int, std::string>> dialog;
    bool fixpt;
    std::vector<double> expected;  // work vector 0, one channel
  };
  const std::vector<FillCase> cases = {
      {"FIR DF scalar", {{5, "[1,2,3,4,5]"}, {10, "0.5"}}, false, {0.5, 0.5, 0.5, 0.5, 0}},
      {"FIR DF vector", {{5, "[1,2,3,4,5]"}, {10, "[1,2,3,4]"}}, false, {1, 2, 3, 4, 0}},
      {"IIR DF2 floating", {{1, "0"}, {2, "4"}, {5, "[1,2,3]"}, {6, "[1,0.5,0.25,0.125]"}, {10, "1"}},
       false, {1, 1, 1, 0}},
      {"IIR DF2 fixed point", {{1, "0"}, {2, "4"}, {5, "[0.5,0.25,0.125]"}, {6, "[1,0.5,0.25,0.125]"},
                               {10, "1"}, {45, "8"}}, true, {0, 1, 1, 1}},
      {"lattice", {{2, "6"}, {7, "[0.1,0.2,0.3,0.4]"}, {10, "[1,2,3,4]"}}, false, {1, 2, 3, 4}},
      {"IIR DF1 floating", {{1, "0"}, {2, "2"}, {5, "[1,2,3]"}, {6, "[1,0.5]"}, {11, "[1,2]"}, {12, "7"}},
       false, {1, 2, 0, 7, 0}},
  };
  for (const FillCase &c : cases) {
    BlockDriver b(dialog(c.dialog));
    ASSERT_TRUE(b.setUp()) << c.what;
    const int type = c.fixpt ? b.signedFixpt(16, 8) : 0;
    settle(b, 1, 1, type);
    ASSERT_EQ(b.errorId(), "") << c.what;
    std::string error;
    ASSERT_TRUE(tes::allocateWorkVectors(b.record(), &error)) << error;
    b.call(102);
    ASSERT_EQ(b.errorId(), "") << c.what;
    std::vector<double> got;
    for (int i = 0; i < tqGetDWorkWidth(b.record(), 0); ++i) {
      got.push_back(c.fixpt ? static_cast<const int16_t *>(tqGetDWork(b.record(), 0))[i] / 256.0
                            : static_cast<const double *>(tqGetDWork(b.record(), 0))[i]);
    }
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

}  // namespace
