// The conversion cycle of the rate converter as four integer tables, built once from L and M:
// output k of a cycle of M inputs and L outputs uses branch PolyphaseSelector[k] and has input
// IndexSelector[k] of the cycle as its newest sample; input a of the cycle is followed by the
// outputs StartIdx[a] .. StopIdx[a] - 1. Products are formed in 64 bits.
#pragma once

#include <cstdint>
#include <vector>

namespace firsrc {

struct PolyphaseTables {
  std::vector<int32_t> polyphaseSelector;  // L entries: (k*M) mod L
  std::vector<int32_t> startIdx;           // M entries: ceil(a*L / M)
  std::vector<int32_t> stopIdx;            // M entries: ceil((a+1)*L / M), L for the last
  std::vector<int32_t> indexSelector;      // L entries: floor(k*M / L)
};

PolyphaseTables makePolyphaseTables(int L, int M);

// Outputs of a call of F inputs from cycle position a0.
long long outputCount(const int32_t *startIdx, const int32_t *stopIdx, int M, int a0, long long F);

}  // namespace firsrc
