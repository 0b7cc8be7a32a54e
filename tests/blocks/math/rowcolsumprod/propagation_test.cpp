// Dimension and data-type propagation of the row/column sum and product block, one port at a
// time: the output shape of each reduction, sized outputs that disagree, and the accumulator's
// internal rule counting the additions of the reduction.
#include <DSPTesCommon.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_driver.h"

namespace {

using math_test::BlockDriver;

// direction (1 per row, 2 per column, 3 whole), operation 1 sum, accumulator and output modes.
std::vector<std::string> dialog(int direction, int accMode = 2, int outMode = 2) {
  std::vector<std::string> p{std::to_string(direction), "1", "0", "0", "2", "16", "15", "2", "16", "15",
                             std::to_string(accMode), "16", "15", std::to_string(outMode), "16", "15", "3", "1"};
  return p;
}

std::vector<int> outputDims(TesStruct *S) {
  const int *d = tqGetOutputPortDimensions(S, 0);
  return std::vector<int>(d, d + tqGetOutputPortNumDimensions(S, 0));
}

TEST(RowColPropagation, OutputShapeOfEachReduction) {
  struct Case {
    int direction;
    std::vector<int> input, output;
  };
  for (const Case &c : {Case{1, {3, 4}, {3, 1}}, Case{2, {3, 4}, {1, 4}}, Case{3, {3, 4}, {1, 1}}, Case{1, {5}, {1}}}) {
    BlockDriver b("blk_rowcolsumprod", dialog(c.direction));
    ASSERT_TRUE(b.setUp()) << b.errorId();
    b.inputDims(0, c.input);
    EXPECT_EQ(b.errorId(), "");
    EXPECT_EQ(outputDims(b.record()), c.output) << c.direction;
  }
}

TEST(RowColPropagation, RefusedShapes) {
  struct Case {
    int direction;
    std::vector<int> output, input;  // output first when given
    const char *error;
  };
  for (const Case &c : {Case{1, {1, 4}, {3, 4}, "dspshared:block:outputNotColVector"},
                        Case{2, {2, 4}, {}, "dspshared:block:outputNotRowVector"},
                        Case{3, {1, 2}, {}, "dspshared:block:outputNotScalar"},
                        Case{2, {4}, {3, 4}, "dspshared:block:outputNotScalar"}}) {
    BlockDriver b("blk_rowcolsumprod", dialog(c.direction));
    ASSERT_TRUE(b.setUp()) << b.errorId();
    if (!c.output.empty()) b.outputDims(0, c.output);
    if (!c.input.empty() && b.errorId().empty()) b.inputDims(0, c.input);
    EXPECT_EQ(b.errorId(), c.error);
  }
}

// Sized by the host (not through the block's output method): the input side checks the shape.
void hostSizedOutput(BlockDriver &b, std::vector<int> dims) {
  DimsInfo info{dims[0] * dims[1], 2, dims.data(), nullptr};
  ASSERT_TRUE(tqSetOutputPortDimensionInfo(b.record(), 0, &info));
}

TEST(RowColPropagation, SizedOutputOfTheWrongShape) {
  for (auto [dims, error] : {std::pair{std::vector<int>{3, 2}, "dsp:block:outColsUnexpectInputDim"},
                             std::pair{std::vector<int>{1, 4}, "dsp:block:outRowsUnexpectInputDim"}}) {
    BlockDriver b("blk_rowcolsumprod", dialog(1));
    ASSERT_TRUE(b.setUp());
    hostSizedOutput(b, dims);
    b.inputDims(0, {3, 4});
    EXPECT_EQ(b.errorId(), error);
  }
  // The output side accepts a 1 x 1 column vector per row; the 3-row input then refuses it.
  BlockDriver b("blk_rowcolsumprod", dialog(1));
  ASSERT_TRUE(b.setUp());
  b.outputDims(0, {1, 1});
  ASSERT_EQ(b.errorId(), "");
  b.inputDims(0, {3, 4});
  EXPECT_EQ(b.errorId(), "dsp:block:outRowsUnexpectInputDim");
  BlockDriver v("blk_rowcolsumprod", dialog(1));
  ASSERT_TRUE(v.setUp());
  v.outputDims(0, {1});
  ASSERT_EQ(v.errorId(), "");
  v.inputDims(0, {3, 4});
  EXPECT_EQ(v.errorId(), "dspshared:block:output1D");
}

TEST(RowColPropagation, AccumulatorRuleCountsTheAdditions) {
  // A 16-bit input summed by the accumulator rule (mode 5), the output taking the accumulator
  // (mode 4): 3 additions per column of a 4 x 3 input add 2 bits, 11 for the whole input 4 bits.
  struct Case {
    int direction, wordLength;
  };
  for (const Case &c : {Case{2, 18}, Case{3, 20}, Case{1, 18}}) {
    BlockDriver b("blk_rowcolsumprod", dialog(c.direction, 5, 4));
    ASSERT_TRUE(b.setUp());
    b.inputDims(0, {4, 3});
    b.inputType(0, DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(b.record(), 1, 16, 8, 1));
    ASSERT_EQ(b.errorId(), "");
    const int out = tqGetOutputPortDataType(b.record(), 0);
    EXPECT_EQ(DSPTesCommon::dspGetDataTypeWordLength(b.record(), out), c.wordLength) << c.direction;
    EXPECT_EQ(DSPTesCommon::dspGetDataTypeFracLength(b.record(), out), 8);
  }
}

}  // namespace
