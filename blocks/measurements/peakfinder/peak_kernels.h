// The peak search on raw buffers, shared by the system object, its tests and the benchmark.
// Per channel, the candidates are the samples 1 .. frameLength-2 of that channel, each compared
// with its two neighbours in the same channel (strict comparisons: a plateau is no peak). With a
// non-zero threshold t a maximum needs both differences above t, a minimum both below -t; the
// differences are formed in the input's own type. The first maxPeaks finds of a channel are
// reported; every other output slot holds 0.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "simd/vector_unit.h"

namespace peakfinder {

enum PeakKind : int { kMaxima = 0, kMinima = 1, kExtrema = 2 };

// Floating-point values: compared and subtracted in their own precision.
template <class E>
struct FloatArith {
  using Elem = E;
  using Value = E;
  Value load(E e) const { return e; }
  Value sub(Value a, Value b) const { return a - b; }
  Value neg(Value a) const { return -a; }
};

// Integer and fixed-point stored integers (containers of at most 64 bits): a difference or a
// negation is brought back into the input's word length by wrapping or saturating.
template <class E>
struct FixArith {
  using Elem = E;
  using Value = __int128;
  int wordLength = 8 * sizeof(E);
  bool isSigned = true;
  bool saturate = false;
  Value load(E e) const { return static_cast<Value>(e); }
  Value fit(Value r) const {
    const Value one = 1;
    const Value lo = isSigned ? -(one << (wordLength - 1)) : 0;
    const Value hi = isSigned ? (one << (wordLength - 1)) - 1 : (one << wordLength) - 1;
    if (r >= lo && r <= hi) return r;
    if (saturate) return r < lo ? lo : hi;
    const unsigned __int128 mask = (static_cast<unsigned __int128>(1) << wordLength) - 1;
    const Value low = static_cast<Value>(static_cast<unsigned __int128>(r) & mask);
    return isSigned && low > hi ? low - (one << wordLength) : low;
  }
  Value sub(Value a, Value b) const { return fit(a - b); }
  Value neg(Value a) const { return fit(-a); }
};

// Stored integers in 16-byte containers (word lengths 65 to 128, sign- or zero-extended): values
// held in the container's own type. A difference or negation out of the word length's range is
// wrapped or saturated as above; at 128 bits the overflow of the container itself is detected.
template <class E>
struct WideFixArith {
  static_assert(sizeof(E) == 16, "16-byte containers only");
  using Elem = E;
  using Value = E;
  using U = unsigned __int128;
  int wordLength = 128;
  bool isSigned = std::is_same_v<E, __int128>;
  bool saturate = false;
  Value load(E e) const { return e; }
  U mask() const { return wordLength >= 128 ? ~U(0) : (U(1) << wordLength) - 1; }
  Value sub(Value a, Value b) const {
    if (!isSigned) {
      if (a >= b) return a - b;
      return saturate ? Value(0) : static_cast<Value>((static_cast<U>(a) - static_cast<U>(b)) & mask());
    }
    Value d;
    // Overflows only at 128 bits, where a and b have opposite signs: the true result has a's.
    if (__builtin_sub_overflow(a, b, &d)) return saturate ? (a < 0 ? signedMin() : signedMax()) : d;
    return fitSigned(d);
  }
  Value neg(Value a) const { return sub(Value(0), a); }

 private:
  Value signedMax() const { return static_cast<Value>(mask() >> 1); }
  Value signedMin() const { return -signedMax() - 1; }
  Value fitSigned(Value r) const {
    if (wordLength >= 128 || (r >= signedMin() && r <= signedMax())) return r;
    if (saturate) return r < 0 ? signedMin() : signedMax();
    U low = static_cast<U>(r) & mask();
    if ((low >> (wordLength - 1)) & 1) low |= ~mask();
    return static_cast<Value>(low);
  }
};

template <class E, class I>
struct PeakJob {
  const E *input = nullptr;  // frameLength x numChannels, channel after channel
  int frameLength = 0;
  int numChannels = 0;
  int maxPeaks = 1;
  int indexBase = 0;
  I *count = nullptr;            // numChannels
  I *index = nullptr;            // maxPeaks x numChannels, or null
  E *value = nullptr;            // maxPeaks x numChannels, or null
  uint8_t *peakType = nullptr;   // maxPeaks x numChannels (1 maximum, 0 minimum), or null
  const E *threshold = nullptr;  // 1 or numChannels values; null: no threshold
};

// One channel's scan from candidate `first` (a sample index, at least 2) while fewer than
// `capacity` more peaks can be found: every candidate is tested and written at the next output
// slot without a branch, and the slot advances only on a find. The caller keeps the written slots
// inside the channel's output by bounding the candidates by the room left.
template <class A, class I, int Kind, bool UseDiff>
inline size_t scanChannel(const PeakJob<typename A::Elem, I> &j, const A &a, const typename A::Elem *x, int first,
                          int last, size_t p, typename A::Value t, typename A::Value minusT, int offset) {
  using V = typename A::Value;
  for (int i = first; i < last; ++i) {
    const V prev = a.load(x[i - 2]), cur = a.load(x[i - 1]), next = a.load(x[i]);
    bool isMax = false, isMin = false;
    if constexpr (UseDiff) {
      const V d0 = a.sub(cur, prev), d1 = a.sub(cur, next);
      if (Kind != kMinima) isMax = (d0 > t) & (d1 > t);
      if (Kind != kMaxima) isMin = (d0 < minusT) & (d1 < minusT) & !isMax;
    } else {
      if (Kind != kMinima) isMax = (cur > prev) & (cur > next);
      if (Kind != kMaxima) isMin = (cur < prev) & (cur < next) & !isMax;
    }
    if (j.index) j.index[p] = static_cast<I>(static_cast<int32_t>(offset + i - 1));
    if (j.value) j.value[p] = x[i - 1];
    if (Kind == kExtrema && j.peakType) j.peakType[p] = isMax ? 1 : 0;
    p += static_cast<size_t>(isMax | isMin);
  }
  return p;
}

#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,avx512dq,avx512bw,bmi,bmi2,popcnt")
namespace simd512 {
// The comparisons without threshold on doubles, eight candidates at a time from candidate `i`
// while eight more fit before `last`; `i` is left at the first candidate not tested. The finds of
// a block are packed to the front of an eight-slot store at the next output slot, so the caller
// must leave room for eight slots whenever eight candidates are left (as the stretches of
// findPeaks do). A block without a find writes nothing.
template <int Kind, class I>
inline size_t scanDouble(const double *x, int &i, int last, size_t p, I *index, double *value, uint8_t *peakType,
                         int offset) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  for (; i + 8 <= last; i += 8) {
    const __m512d prev = _mm512_loadu_pd(x + i - 2), cur = _mm512_loadu_pd(x + i - 1), next = _mm512_loadu_pd(x + i);
    __mmask8 isMax = 0, isMin = 0;
    if (Kind != kMinima)
      isMax = _mm512_cmp_pd_mask(cur, prev, _CMP_GT_OQ) & _mm512_cmp_pd_mask(cur, next, _CMP_GT_OQ);
    if (Kind != kMaxima)
      isMin = _mm512_cmp_pd_mask(cur, prev, _CMP_LT_OQ) & _mm512_cmp_pd_mask(cur, next, _CMP_LT_OQ) & ~isMax;
    const __mmask8 found = isMax | isMin;
    if (!found) continue;
    if (index) {
      const __m256i idx = _mm256_add_epi32(_mm256_set1_epi32(offset + i - 1), lane);
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(index + p), _mm256_maskz_compress_epi32(found, idx));
    }
    if (value) _mm512_storeu_pd(value + p, _mm512_maskz_compress_pd(found, cur));
    if (Kind == kExtrema && peakType) {
      const uint64_t bytes = _pdep_u64(_pext_u32(isMax, found), 0x0101010101010101ULL);
      std::memcpy(peakType + p, &bytes, sizeof bytes);
    }
    p += static_cast<size_t>(__builtin_popcount(found));
  }
  return p;
}
}  // namespace simd512
#pragma GCC pop_options

inline bool haveSimd512() {
  return simd::hasVectorUnit(simd::VectorUnit::Bits512);
}

// AllowVector false keeps to the scalar scan (the reference the vector path is tested against).
template <class A, class I, int Kind, bool PerChannel, bool AllowVector = true>
void findPeaks(const PeakJob<typename A::Elem, I> &j, const A &a) {
  using E = typename A::Elem;
  using V = typename A::Value;
  const int F = j.frameLength;
  constexpr bool kVector = AllowVector && std::is_same_v<A, FloatArith<double>> && std::is_integral_v<I> &&
                           sizeof(I) == 4;
  const bool vector = kVector && haveSimd512();
  bool useDiff = !PerChannel && j.threshold && a.load(j.threshold[0]) != V(0);
  for (int c = 0; c < j.numChannels; ++c) {
    V t = 0;
    if (j.threshold) t = a.load(j.threshold[PerChannel ? c : 0]);
    if (PerChannel) useDiff = t != V(0);
    const V minusT = useDiff ? a.neg(t) : V(0);
    const E *x = j.input + static_cast<size_t>(c) * F;
    const size_t begin = static_cast<size_t>(c) * j.maxPeaks, end = begin + static_cast<size_t>(j.maxPeaks);
    size_t p = begin;
    // Each candidate adds at most one peak: a stretch of as many candidates as slots are left
    // cannot overrun the channel's output.
    for (int i = 2; i < F && p < end;) {
      const int last = static_cast<int>(std::min<long long>(F, i + static_cast<long long>(end - p)));
      if constexpr (kVector)
        if (vector && !useDiff) p = simd512::scanDouble<Kind, I>(x, i, last, p, j.index, j.value, j.peakType, j.indexBase);
      p = useDiff ? scanChannel<A, I, Kind, true>(j, a, x, i, last, p, t, minusT, j.indexBase)
                  : scanChannel<A, I, Kind, false>(j, a, x, i, last, p, t, minusT, j.indexBase);
      i = last;
    }
    // Slots past the count hold 0 (the scan may have written one of them).
    if (j.index) std::fill(j.index + p, j.index + end, I(0));
    if (j.value) std::fill(j.value + p, j.value + end, E(0));
    if (Kind == kExtrema && j.peakType) std::fill(j.peakType + p, j.peakType + end, uint8_t(0));
    j.count[c] = static_cast<I>(static_cast<int32_t>(p - begin));
  }
}

}  // namespace peakfinder
