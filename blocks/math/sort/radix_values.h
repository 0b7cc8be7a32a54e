// Sorting real values whose equal keys are indistinguishable (no NaN, no negative zero): any
// correct sort then yields the same values as the block's quicksort, so a least-significant-
// digit radix sort on the order-preserving integer image of the keys is used. The caller checks
// the condition (radixSortable) and provides scratch space of n elements.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

namespace sortblk {

template <class T>
using RadixKey = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;

// Maps a float to an unsigned integer of the same order (valid without NaN).
template <class T>
RadixKey<T> orderedBits(T v) {
  RadixKey<T> b;
  std::memcpy(&b, &v, sizeof b);
  constexpr RadixKey<T> sign = RadixKey<T>(1) << (8 * sizeof(T) - 1);
  return (b & sign) ? ~b : (b | sign);
}

template <class T>
bool radixSortable(const T *v, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (std::isnan(v[i]) || (v[i] == T(0) && std::signbit(v[i]))) return false;
  return true;
}

// One pass's bucket counts c[0..buckets) of n keys turned into the buckets' first positions.
// False (c unchanged) when one bucket holds every key: the pass would move nothing.
inline bool bucketStarts(uint32_t *c, int buckets, int32_t n) {
  for (int b = 0; b < buckets; ++b)
    if (c[b] == static_cast<uint32_t>(n)) return false;
  uint32_t sum = 0;
  for (int b = 0; b < buckets; ++b) {
    const uint32_t t = c[b];
    c[b] = sum;
    sum += t;
  }
  return true;
}

// Sorts v[0..n) ascending; scratch holds n elements.
template <class T>
void radixSortValues(T *v, T *scratch, int32_t n) {
  using K = RadixKey<T>;
  constexpr int kDigitBits = 11, kBuckets = 1 << kDigitBits;
  constexpr int kPasses = (8 * sizeof(K) + kDigitBits - 1) / kDigitBits;
  uint32_t counts[kPasses][kBuckets] = {};
  for (int32_t i = 0; i < n; ++i) {
    const K k = orderedBits(v[i]);
    for (int p = 0; p < kPasses; ++p) ++counts[p][(k >> (p * kDigitBits)) & (kBuckets - 1)];
  }
  T *from = v, *to = scratch;
  for (int p = 0; p < kPasses; ++p) {
    uint32_t *c = counts[p];
    if (!bucketStarts(c, kBuckets, n)) continue;
    for (int32_t i = 0; i < n; ++i) {
      const T x = from[i];
      to[c[(orderedBits(x) >> (p * kDigitBits)) & (kBuckets - 1)]++] = x;
    }
    T *t = from;
    from = to;
    to = t;
  }
  if (from != v) std::memcpy(v, from, sizeof(T) * static_cast<size_t>(n));
}

}  // namespace sortblk

namespace sortblk {

// Scratch of the index radix sort: two key arrays and one index array of n entries.
template <class T>
struct RadixIndexScratch {
  RadixKey<T> *keys = nullptr, *keys2 = nullptr;
  int32_t *idx2 = nullptr;
};

// idx[off..off+n) = the positions of in[off..off+n) in ascending key order, when every key is
// distinct and no key is NaN: that permutation is then the only ascending one, the same as the
// quicksort's. Answers false (idx undefined) when the channel has NaN or equal keys.
template <class T>
bool radixSortIndices(const T *in, int32_t *idx, int32_t off, int32_t n, const RadixIndexScratch<T> &s) {
  using K = RadixKey<T>;
  constexpr int kDigitBits = 11, kBuckets = 1 << kDigitBits;
  constexpr int kPasses = (8 * sizeof(K) + kDigitBits - 1) / kDigitBits;
  uint32_t counts[kPasses][kBuckets] = {};
  for (int32_t i = 0; i < n; ++i) {
    const T v = in[off + i];
    if (std::isnan(v)) return false;
    const K k = orderedBits(v);
    s.keys[i] = k;
    idx[off + i] = off + i;
    for (int p = 0; p < kPasses; ++p) ++counts[p][(k >> (p * kDigitBits)) & (kBuckets - 1)];
  }
  K *fromK = s.keys, *toK = s.keys2;
  int32_t *fromI = idx + off, *toI = s.idx2;
  for (int p = 0; p < kPasses; ++p) {
    uint32_t *c = counts[p];
    if (!bucketStarts(c, kBuckets, n)) continue;
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t at = c[(fromK[i] >> (p * kDigitBits)) & (kBuckets - 1)]++;
      toK[at] = fromK[i];
      toI[at] = fromI[i];
    }
    std::swap(fromK, toK);
    std::swap(fromI, toI);
  }
  if (fromI != idx + off) std::memcpy(idx + off, fromI, sizeof(int32_t) * static_cast<size_t>(n));
  for (int32_t i = 0; i + 1 < n; ++i)
    if (in[idx[off + i]] == in[idx[off + i + 1]]) return false;  // equal keys: the order is the sort's own
  return true;
}

}  // namespace sortblk
