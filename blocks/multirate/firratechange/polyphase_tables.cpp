#include "polyphase_tables.h"

#include <cstddef>

namespace firsrc {

namespace {

int32_t ceilDiv(long long a, long long b) { return static_cast<int32_t>((a + b - 1) / b); }

}  // namespace

PolyphaseTables makePolyphaseTables(int L, int M) {
  PolyphaseTables t;
  if (L < 1 || M < 1) return t;
  t.polyphaseSelector.resize(static_cast<std::size_t>(L));
  t.indexSelector.resize(static_cast<std::size_t>(L));
  for (long long k = 0; k < L; ++k) {
    const long long s = k * M;
    t.polyphaseSelector[static_cast<std::size_t>(k)] = static_cast<int32_t>(s % L);
    t.indexSelector[static_cast<std::size_t>(k)] = static_cast<int32_t>(s / L);
  }
  t.startIdx.resize(static_cast<std::size_t>(M));
  t.stopIdx.resize(static_cast<std::size_t>(M));
  for (long long a = 0; a < M; ++a) {
    t.startIdx[static_cast<std::size_t>(a)] = ceilDiv(a * L, M);
    t.stopIdx[static_cast<std::size_t>(a)] = a == M - 1 ? L : ceilDiv((a + 1) * L, M);
  }
  return t;
}

long long outputCount(const int32_t *startIdx, const int32_t *stopIdx, int M, int a0, long long F) {
  long long count = 0;
  int a = a0;
  for (long long n = 0; n < F; ++n) {
    const int d = stopIdx[a] - startIdx[a];
    if (d > 0) count += d;
    if (++a == M) a = 0;
  }
  return count;
}

}  // namespace firsrc
