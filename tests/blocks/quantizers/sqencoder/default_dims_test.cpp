// The scalar quantizer encoder's default dimensions with input ports as source: the boundary-point
// port's length derived from a codebook port that leaves no boundary point is refused, also when
// the derived length would be negative (an empty codebook with unbounded partitioning).
#include <gtest/gtest.h>

#include "engine_calls.h"

namespace {

std::string defaultDimsError(int partitioning, int codebookWidth) {
  // Source ports, the partitioning, linear search, higher rule, codeword output on.
  const std::vector<double> scalars = {2, double(partitioning), 0, 0, 1, 2, 1, 0, 0, 0, 1, 0, 5, 1, 1};
  std::vector<qyArray *> params;
  for (double v : scalars) params.push_back(qyCreateDoubleScalar(v));
  quant_test::EngineCalls block("blk_sqencoder", params);
  EXPECT_TRUE(block.setUp());
  int dims[2] = {1, codebookWidth};
  DimsInfo codebook{codebookWidth, 2, dims, nullptr};
  EXPECT_TRUE(block.call(126, {.callIndex = 2, .ptrArg = &codebook}));  // input 2 dimensions
  EXPECT_TRUE(block.call(131));                                          // default dimensions
  return block.errorId();
}

TEST(quantizers_sqencoder, DefaultDimsRefuseCodebookLeavingNoBoundaryPoint) {
  EXPECT_EQ(defaultDimsError(2, 0), "dsp:block:codebkVecLenTooSmall");
  EXPECT_EQ(defaultDimsError(2, 1), "dsp:block:codebkVecLenTooSmall");
  // Bounded: one boundary point is derived, and refused by its count.
  EXPECT_EQ(defaultDimsError(1, 0), "dsp:block:boundryPtsWrongBounded");
  EXPECT_EQ(defaultDimsError(2, 3), "");
}

}  // namespace
