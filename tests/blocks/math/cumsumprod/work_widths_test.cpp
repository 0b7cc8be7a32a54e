// The cumulative sum and product block's work vectors on settled ports: which of the running
// state, reset state, use-cache flag and input cache each configuration declares, with widths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_driver.h"

namespace {

using math_test::BlockDriver;

std::vector<std::string> dialog(int direction, int layout, int reset, int op) {
  std::vector<std::string> p{std::to_string(direction), std::to_string(layout), std::to_string(reset),
                             std::to_string(op), "0", "0"};
  for (int i = 0; i < 4; ++i) p.insert(p.end(), {"2", "16", "15"});
  p.insert(p.end(), {"3", "1"});
  return p;
}

std::string workVectors(TesStruct *S) {
  std::string s;
  for (int i = 0; i < tqGetNumDWork(S); ++i)
    s += std::string(tqGetDWorkName(S, i)) + ":" + std::to_string(tqGetDWorkWidth(S, i)) + " ";
  return s;
}

TEST(CumSumProdWorkWidths, WorkVectorsOfEachConfiguration) {
  struct Case {
    int direction, layout, reset, op;
    std::vector<int> input;
    std::string vectors;
  };
  for (const Case &c : {Case{3, 2, 1, 1, {3}, "RunningCumVal:3 EPHPState:1 UseCacheFlag:1 InputCache:3 "},
                        Case{3, 2, 4, 1, {2, 3}, "RunningCumVal:6 UseCacheFlag:1 InputCache:6 "},
                        Case{3, 1, 2, 0, {4, 2}, "RunningCumVal:2 EPHPState:1 "},
                        Case{3, 1, 0, 1, {4, 2}, "RunningCumVal:2 UseCacheFlag:1 "},
                        Case{3, 1, 0, 1, {1, 5}, "RunningCumVal:5 UseCacheFlag:1 InputCache:5 "},
                        Case{1, 1, 0, 1, {4, 2}, ""}, Case{2, 1, 3, 0, {4, 2}, ""}}) {
    BlockDriver b("blk_cumsumprod", dialog(c.direction, c.layout, c.reset, c.op));
    ASSERT_TRUE(b.setUp()) << b.errorId();
    b.inputDims(0, c.input);
    b.inputType(0, 0);
    b.inputComplexity(0, 0);
    if (tqGetNumInputPorts(b.record()) > 1) {
      b.inputDims(1, {1});
      b.inputType(1, 0);
    }
    ASSERT_EQ(b.errorId(), "");
    b.workWidths();
    EXPECT_EQ(b.errorId(), "");
    EXPECT_EQ(workVectors(b.record()), c.vectors) << c.direction << " " << c.layout << " " << c.reset;
    b.call(107);  // terminate frees the block data
  }
}

}  // namespace
