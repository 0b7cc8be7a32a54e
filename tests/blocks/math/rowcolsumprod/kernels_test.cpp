// The kernel choice and the reductions on a variable-size input: the kinds for exactly two
// factors are never chosen for it, and the general kinds follow the current size.
#include <kernels/rowcol_kernels.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace rowcolsumprod::kernels;

TEST(RowColKinds, VariableSizeTakesTheGeneralProducts) {
  struct Case {
    int direction;
    int rows, cols;
    MSumProdKernelKind fixed, variable;
  };
  for (const Case &c : {Case{1, 4, 2, ProdPerRowTwo, ProdPerRow}, Case{2, 2, 3, ProdPerColumnTwo, ProdPerColumn},
                        Case{3, 1, 2, ProdAllTwo, ProdAll}, Case{1, 4, 3, ProdPerRow, ProdPerRow}}) {
    KindQuery q{true, c.direction, false, c.rows, c.cols, false, false};
    EXPECT_EQ(chooseKind(q), c.fixed);
    q.variableSize = true;
    EXPECT_EQ(chooseKind(q), c.variable);
  }
}

TEST(RowColKinds, LengthOneCopiesOrStaysInPlace) {
  KindQuery q{false, 1, false, 3, 1, false, false};
  EXPECT_EQ(chooseKind(q), Copy);
  q.sharesBuffer = true;
  EXPECT_EQ(chooseKind(q), InPlace);
  EXPECT_EQ(chooseKind(KindQuery{true, 3, true, 1, 1, false, false}), Copy);
  EXPECT_EQ(chooseKind(KindQuery{false, 1, true, 5, 1, false, false}), SumPerColumn);  // 1-D: all elements
}

TEST(RowColKinds, VariableSizeProductPerRowFollowsTheCurrentColumns) {
  // Maximum 4 x 2 arriving as 4 x 1: the output is the input column, not a product with a stale
  // element.
  KindQuery q{true, 1, false, 4, 2, false, true};
  const MSumProdKernelKind kind = chooseKind(q);
  std::vector<double> in{1, 2, 3, 4, 99, 99, 99, 99}, out(4, 0), w(static_cast<size_t>(workCount(q)));
  runKind(kind, in.data(), out.data(), w.data(), 4, 1);
  EXPECT_EQ(out, (std::vector<double>{1, 2, 3, 4}));
  runKind(kind, in.data(), out.data(), w.data(), 4, 2);
  EXPECT_EQ(out, (std::vector<double>{99, 198, 297, 396}));
  // Three columns at most, two current: the two-factor product of each row.
  KindQuery q3{true, 1, false, 2, 3, false, true};
  std::vector<double> in3{2, 3, 5, 7, 0, 0}, out3(2, 0), w3(static_cast<size_t>(workCount(q3)));
  runKind(chooseKind(q3), in3.data(), out3.data(), w3.data(), 2, 2);
  EXPECT_EQ(out3, (std::vector<double>{10, 21}));
}

}  // namespace
