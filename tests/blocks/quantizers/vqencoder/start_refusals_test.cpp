// The vector quantizer encoder's start refuses what its caches cannot serve: an index output whose
// type is still unresolved (no cache exists for it) and codewords of no element (the distortion
// output counts input width / codeword length).
#include <gtest/gtest.h>

#include "engine_calls.h"

namespace {

// A dialog codebook of rows x cols, the distortion output on, index popup `index`; input 0 gets
// rows x 1 double; output 0's type is resolved to int32 unless left unresolved.
std::string startError(int rows, int cols, int index, bool resolveIndexType) {
  std::vector<qyArray *> params;
  const double scalars[18] = {1, 0, 1, 1, 0, double(index), 1, 0, 1, 0, 2, 32, 30, 2, 32, 30, 1, 1};
  for (int i = 0; i < 18; ++i)
    params.push_back(i == 1 ? qyCreateDoubleMatrix(rows, cols, qyREAL) : qyCreateDoubleScalar(scalars[i]));
  quant_test::EngineCalls block("blk_vqencoder", params);
  EXPECT_TRUE(block.setUp());
  int dims[2] = {rows, 1};
  DimsInfo input{rows, 2, dims, nullptr};
  EXPECT_TRUE(block.call(126, {.callIndex = 0, .ptrArg = &input}));
  EXPECT_TRUE(block.call(113, {.callIndex = 0, .intArg = 0}));
  if (resolveIndexType) {
    EXPECT_TRUE(block.call(114, {.callIndex = 0, .intArg = 6}));
  }
  EXPECT_TRUE(block.call(111));
  if (!block.errorId().empty()) return "work widths: " + block.errorId();
  EXPECT_TRUE(block.call(117));
  const std::string id = block.errorId();
  EXPECT_TRUE(block.call(107));  // terminate: the cache, when one was made, is deleted
  return id;
}

TEST(quantizers_vqencoder, StartRefusesUnresolvedIndexTypeAndEmptyCodewords) {
  EXPECT_EQ(startError(2, 3, 7, false), "dsp:block:indexTypeNotInt");
  EXPECT_EQ(startError(0, 3, 5, true), "dsp:block:codewdLenZero");
  EXPECT_EQ(startError(2, 3, 7, true), "");
}

}  // namespace
