// The binary-search constants the scalar quantizer's run time and its code-generation record
// share: Bits from the exact constants 0.301 and 0.001 (one halving more than needed at and just
// below the larger powers of two), Maxval 2^(Bits - 1).
#include <gtest/gtest.h>

#include "sq_params.h"

namespace {

TEST(quantizers_scalarquant, SearchConstantsByCellCount) {
  const struct {
    int cells, bits, maxval;
  } cases[] = {{1, 1, 1},        {2, 1, 1},         {3, 2, 2},         {4, 2, 2},         {5, 3, 4},
               {8, 3, 4},        {9, 4, 8},         {16, 4, 8},        {255, 8, 128},     {1000, 10, 512},
               {1024, 10, 512},  {1025, 11, 1024},  {2047, 11, 1024},  {2048, 12, 2048},  {4096, 13, 4096},
               {8191, 14, 8192}, {16380, 15, 16384}, {32757, 16, 32768}, {32767, 16, 32768}, {65510, 17, 65536},
               {65535, 17, 65536}};
  for (const auto &c : cases) {
    EXPECT_EQ(scalarquant::searchBits(c.cells), c.bits) << c.cells;
    EXPECT_EQ(scalarquant::searchMaxval(c.bits), c.maxval) << c.cells;
  }
  // Fewer than one cell (decoding only, where nothing searches).
  EXPECT_EQ(scalarquant::searchBits(0), 0);
}

}  // namespace
