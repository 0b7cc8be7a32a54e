// Port propagation of the digital filter, one method call at a time: data types (fixed point
// forward and backward, floating point spreading to every port, defaults), complexity with dialog
// and port coefficients, and dimensions.
#include <gtest/gtest.h>

#include <algorithm>

#include "block_driver.h"

namespace {

using digitalfilter_test::BlockDriver;
using digitalfilter_test::dialog;

constexpr int kDouble = 0;
constexpr int kInt16 = 4;

// Built-in signed integers are signed fixed point of their width with fraction length 0, on
// every port; unsigned integers, booleans and unsigned fixed point are outside the accepted
// types, and the host helper refuses them before the output is typed.
TEST(DigitalFilterTypes, SignedIntegersAreFixedPointOfFractionZeroAndUnsignedTypesAreRefused) {
  const struct {
    int id;
    int wordLength;  // 0: refused
  } table[] = {{2, 8}, {4, 16}, {6, 32}, {3, 0}, {5, 0}, {7, 0}, {8, 0}};
  for (const auto &t : table) {
    SCOPED_TRACE(t.id);
    BlockDriver b(dialog({{46, "2"}}));  // output same as input
    ASSERT_TRUE(b.setUp());
    b.inputType(0, t.id);
    if (t.wordLength == 0) {
      EXPECT_EQ(b.errorId(), "dsphost:dataType:unsupported");
      EXPECT_EQ(tqGetOutputPortDataType(b.record(), 0), -1);
      continue;
    }
    ASSERT_EQ(b.errorId(), "");
    EXPECT_EQ(tqGetOutputPortDataType(b.record(), 0), b.signedFixpt(t.wordLength, 0));

    // The same type on a typed output and on a coefficient port passes the fixed-point checks.
    BlockDriver ports(dialog({{0, "2"}, {46, "2"}}));  // FIR from a port
    ASSERT_TRUE(ports.setUp());
    ports.outputType(0, t.id);
    ASSERT_EQ(ports.errorId(), "");
    EXPECT_EQ(tqGetInputPortDataType(ports.record(), 0), t.id);  // propagated backwards
    ports.inputType(1, t.id);
    EXPECT_EQ(ports.errorId(), "");
  }

  BlockDriver unsignedFixpt(dialog({}));
  ASSERT_TRUE(unsignedFixpt.setUp());
  unsignedFixpt.inputType(0, unsignedFixpt.signedFixpt(16, 15, false));
  EXPECT_EQ(unsignedFixpt.errorId(), "dsphost:dataType:unsupported");
  EXPECT_EQ(tqGetOutputPortDataType(unsignedFixpt.record(), 0), -1);
}

// An integer output is held to the output setting as fixed point of fraction length 0 is, and
// an integer input then takes the fixed-point default of the output.
TEST(DigitalFilterTypes, IntegerPortsAgainstTheOutputSetting) {
  BlockDriver typedOutput(dialog({{46, "0"}, {47, "16"}, {48, "15"}}));
  ASSERT_TRUE(typedOutput.setUp());
  typedOutput.outputType(0, kInt16);
  EXPECT_EQ(typedOutput.errorId(), "dspshared:block:outputAndSettingTypeMismatch");

  BlockDriver matching(dialog({{46, "0"}, {47, "16"}, {48, "0"}}));
  ASSERT_TRUE(matching.setUp());
  matching.outputType(0, kInt16);
  EXPECT_EQ(matching.errorId(), "");

  BlockDriver defaults(dialog({{47, "20"}, {48, "12"}}));
  ASSERT_TRUE(defaults.setUp());
  tqSetInputPortDataType(defaults.record(), 0, kInt16);
  defaults.call(132);
  ASSERT_EQ(defaults.errorId(), "");
  EXPECT_EQ(tqGetOutputPortDataType(defaults.record(), 0), defaults.signedFixpt(20, 12));
}

TEST(DigitalFilterTypes, DoubleInputSpreadsToEveryPortAndRefusesFixedPointLater) {
  BlockDriver b(dialog({{0, "2"}, {1, "0"}, {2, "4"}}));  // IIR from ports: three inputs
  ASSERT_TRUE(b.setUp());
  b.inputType(0, kDouble);
  ASSERT_EQ(b.errorId(), "");
  for (int port = 0; port < 3; ++port) EXPECT_EQ(tqGetInputPortDataType(b.record(), port), kDouble);
  EXPECT_EQ(tqGetOutputPortDataType(b.record(), 0), kDouble);
  b.inputType(1, b.signedFixpt(16, 15));
  EXPECT_EQ(b.errorId(), "dspshared:block:inputOutputTypesDiffer");
}

TEST(DigitalFilterTypes, FixedPointInputGivesTheOutputItsSetting) {
  BlockDriver b(dialog({{47, "20"}, {48, "12"}}));
  ASSERT_TRUE(b.setUp());
  b.inputType(0, b.signedFixpt(16, 15));
  ASSERT_EQ(b.errorId(), "");
  EXPECT_EQ(tqGetOutputPortDataType(b.record(), 0), b.signedFixpt(20, 12));
}

TEST(DigitalFilterTypes, OutputFollowingTheInputIsPropagatedBackwards) {
  BlockDriver b(dialog({{46, "2"}}));  // output same as input
  ASSERT_TRUE(b.setUp());
  const int type = b.signedFixpt(12, 7);
  b.outputType(0, type);
  ASSERT_EQ(b.errorId(), "");
  EXPECT_EQ(tqGetInputPortDataType(b.record(), 0), type);
}

TEST(DigitalFilterTypes, OutputSettingWithGivenLengthsNeverWritesTheInput) {
  BlockDriver b(dialog({{46, "0"}, {47, "16"}, {48, "15"}}));
  ASSERT_TRUE(b.setUp());
  b.outputType(0, b.signedFixpt(16, 15));
  ASSERT_EQ(b.errorId(), "");
  EXPECT_EQ(tqGetInputPortDataType(b.record(), 0), -1);
}

TEST(DigitalFilterTypes, OutputTypeAgainstItsSetting) {
  BlockDriver b(dialog({{46, "0"}, {47, "16"}, {48, "15"}}));
  ASSERT_TRUE(b.setUp());
  b.outputType(0, b.signedFixpt(16, 10));
  EXPECT_EQ(b.errorId(), "dspshared:block:outputAndSettingTypeMismatch");
}

TEST(DigitalFilterTypes, TypedOutputChecksALaterFixedPointInputAgainstTheSetting) {
  BlockDriver b(dialog({{46, "2"}}));
  ASSERT_TRUE(b.setUp());
  b.outputType(0, b.signedFixpt(16, 15));
  ASSERT_EQ(b.errorId(), "");
  b.clearError();
  tqSetInputPortDataType(b.record(), 0, -1);
  b.inputType(0, b.signedFixpt(16, 12));
  EXPECT_EQ(b.errorId(), "dspshared:block:outputAndSettingTypeMismatch");
}

TEST(DigitalFilterTypes, DefaultsGiveAnUntypedCoefficientPortInt16) {
  BlockDriver b(dialog({{0, "2"}}));  // FIR from a port: two inputs
  ASSERT_TRUE(b.setUp());
  tqSetInputPortDataType(b.record(), 0, kDouble);
  b.call(132);
  EXPECT_EQ(tqGetInputPortDataType(b.record(), 1), kInt16);
  EXPECT_EQ(tqGetOutputPortDataType(b.record(), 0), kDouble);
}

TEST(DigitalFilterTypes, DefaultsOfAnUntypedBlockFollowTheContext) {
  BlockDriver b(dialog({}));
  ASSERT_TRUE(b.setUp());
  b.call(132);
  EXPECT_EQ(tqGetInputPortDataType(b.record(), 0), kDouble);
  EXPECT_EQ(tqGetOutputPortDataType(b.record(), 0), kDouble);
}

TEST(DigitalFilterComplexity, PortsComplexOutputMakesTheOneUnsetPortComplex) {
  BlockDriver b(dialog({{0, "2"}, {1, "0"}, {2, "4"}}));
  ASSERT_TRUE(b.setUp());
  tqSetInputPortComplexSignal(b.record(), 0, 0);
  tqSetInputPortComplexSignal(b.record(), 2, 0);
  b.outputComplexity(0, 1);
  EXPECT_EQ(tqGetInputPortComplexSignal(b.record(), 1), 1);

  BlockDriver two(dialog({{0, "2"}, {1, "0"}, {2, "4"}}));
  ASSERT_TRUE(two.setUp());
  tqSetInputPortComplexSignal(two.record(), 0, 0);
  two.outputComplexity(0, 1);
  EXPECT_EQ(tqGetInputPortComplexSignal(two.record(), 1), -1);
  EXPECT_EQ(tqGetInputPortComplexSignal(two.record(), 2), -1);
}

TEST(DigitalFilterComplexity, DialogCoefficientsDecideTheInputOfAComplexOutput) {
  BlockDriver real(dialog({}));
  ASSERT_TRUE(real.setUp());
  real.outputComplexity(0, 0);
  EXPECT_EQ(tqGetInputPortComplexSignal(real.record(), 0), 0);

  BlockDriver complexOut(dialog({}));
  ASSERT_TRUE(complexOut.setUp());
  complexOut.outputComplexity(0, 1);
  EXPECT_EQ(tqGetInputPortComplexSignal(complexOut.record(), 0), 1);

  BlockDriver complexCoeffs(dialog({{5, R"({"real": [1, 2], "imag": [0, 1]})"}}));
  ASSERT_TRUE(complexCoeffs.setUp());
  complexCoeffs.outputComplexity(0, 1);
  EXPECT_EQ(tqGetInputPortComplexSignal(complexCoeffs.record(), 0), -1);
}

TEST(DigitalFilterComplexity, ComplexCoefficientsMakeTheOutputComplexAndRefuseARealOne) {
  BlockDriver b(dialog({{5, R"({"real": [1, 2], "imag": [0, 1]})"}}));
  ASSERT_TRUE(b.setUp());
  b.inputComplexity(0, 0);
  EXPECT_EQ(tqGetOutputPortComplexSignal(b.record(), 0), 1);

  BlockDriver refused(dialog({{5, R"({"real": [1, 2], "imag": [0, 1]})"}}));
  ASSERT_TRUE(refused.setUp());
  refused.outputComplexity(0, 0);
  EXPECT_EQ(refused.errorId(), "dsp:block:coefsOutCmplxMismatch");
}

TEST(DigitalFilterComplexity, ComplexCoefficientPortWithARealOutputIsRefused) {
  BlockDriver b(dialog({{0, "2"}}));
  ASSERT_TRUE(b.setUp());
  tqSetOutputPortComplexSignal(b.record(), 0, 0);
  b.inputComplexity(1, 1);
  EXPECT_EQ(b.errorId(), "dsp:block:outNotCplxInOrCoeffCplx");
}

TEST(DigitalFilterDimensions, InputDimensionsPassToAnUnsizedOutput) {
  BlockDriver b(dialog({}));
  ASSERT_TRUE(b.setUp());
  b.inputDims(0, {8, 3});
  ASSERT_EQ(b.errorId(), "");
  ASSERT_EQ(tqGetOutputPortNumDimensions(b.record(), 0), 2);
  EXPECT_EQ(tqGetOutputPortDimensions(b.record(), 0)[0], 8);
  EXPECT_EQ(tqGetOutputPortDimensions(b.record(), 0)[1], 3);
}

TEST(DigitalFilterSizes, InputPortsAndTunabilityFollowTheCoefficientSource) {
  struct Case {
    const char *source, *type, *structure;
    int inputs;
    std::vector<int> tunable;
  };
  for (const Case &c : std::vector<Case>{{"1", "1", "0", 1, {5}},
                                         {"3", "0", "4", 1, {5, 6}},
                                         {"1", "2", "0", 1, {6}},
                                         {"1", "2", "6", 1, {7}},
                                         {"1", "3", "4", 1, {8, 9}},
                                         {"2", "0", "4", 3, {}},
                                         {"2", "1", "0", 2, {}}}) {
    BlockDriver b(dialog({{0, c.source}, {1, c.type}, {2, c.structure}, {6, "[1, 0.5]"}}));
    ASSERT_TRUE(b.setUp()) << b.errorId();
    EXPECT_EQ(tqGetNumInputPorts(b.record()), c.inputs);
    for (int i = 0; i < 51; ++i) {
      const bool expected = std::find(c.tunable.begin(), c.tunable.end(), i) != c.tunable.end();
      EXPECT_EQ(tqGetYFcnParamTunable(b.record(), i) != 0, expected)
          << "source " << c.source << " type " << c.type << " parameter " << i;
    }
  }
}

}  // namespace
