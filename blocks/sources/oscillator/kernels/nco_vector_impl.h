// The vector frame's definition, included by the translation units that instantiate it (one per
// accumulator class). Every function that uses the vector unit carries its target attribute and
// internal linkage, so no code for that unit leaks into functions other builds may share.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kernels/nco_kernels.h"
#include "kernels/nco_vector.h"
#include "simd/vector_unit.h"

#define NCO_VECTOR_TARGET __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw,bmi,bmi2")))

namespace nco::kernels {

namespace {

constexpr int32_t kBlock = 512;  // samples per block: addresses and addends stay in L1

// ---- table addresses of a block (a[j] = the signed phase index of sample j) ----

// The exact per-sample steps of runFixed for one block, writing the quantization error as it
// goes; used where the vector forms do not apply (error output, offsets or dither above 64 bits).
template <class S>
void addressesScalar(const Layout &g, typename FixedAccumulator<S>::UWide acc,
                     typename FixedAccumulator<S>::UWide step, const ElementReader *offset, const int32_t *dither,
                     const ErrorWriter *qerr, int64_t k0, int32_t n, int32_t *a) {
  using A = FixedAccumulator<S>;
  using UWide = typename A::UWide;
  using Wide = typename A::Wide;
  const UWide lowMask = g.L >= A::kBits ? ~UWide{0} : ((UWide{1} << g.L) - 1);
  const int shift = A::kBits - g.W;
  for (int32_t j = 0; j < n; ++j) {
    const int64_t k = k0 + j;
    UWide t = acc;
    if (offset) t += static_cast<UWide>(offset->readInteger(k)) << shift;
    if (dither) t += static_cast<UWide>(static_cast<Wide>(dither[j])) << shift;
    const Wide tw = static_cast<Wide>(t) >> shift;
    if (g.quantize) {
      a[j] = static_cast<int32_t>(static_cast<int64_t>(tw >> g.L));
      if (qerr) qerr->write(k, static_cast<UWide>(tw) & lowMask);
    } else {
      a[j] = static_cast<int32_t>(static_cast<int64_t>(tw));
    }
    acc += step;
  }
}

// The dither of eight samples from register r, their values read from tables of V.
NCO_VECTOR_TARGET inline __m256i ditherRowsXor(const uint32_t *r0, const uint32_t *r1, const uint32_t *r2,
                                                const uint32_t *r3) {
  const auto *p0 = reinterpret_cast<const __m256i *>(r0), *p1 = reinterpret_cast<const __m256i *>(r1);
  const auto *p2 = reinterpret_cast<const __m256i *>(r2), *p3 = reinterpret_cast<const __m256i *>(r3);
  return _mm256_xor_si256(_mm256_xor_si256(_mm256_load_si256(p0), _mm256_load_si256(p1)),
                          _mm256_xor_si256(_mm256_load_si256(p2), _mm256_load_si256(p3)));
}
NCO_VECTOR_TARGET inline __m256i ditherRowsXor(const uint16_t *r0, const uint16_t *r1, const uint16_t *r2,
                                                const uint16_t *r3) {
  const auto *p0 = reinterpret_cast<const __m128i *>(r0), *p1 = reinterpret_cast<const __m128i *>(r1);
  const auto *p2 = reinterpret_cast<const __m128i *>(r2), *p3 = reinterpret_cast<const __m128i *>(r3);
  return _mm256_cvtepu16_epi32(_mm_xor_si128(_mm_xor_si128(_mm_load_si128(p0), _mm_load_si128(p1)),
                                             _mm_xor_si128(_mm_load_si128(p2), _mm_load_si128(p3))));
}
NCO_VECTOR_TARGET inline __m256i ditherRowsXor(const uint8_t *r0, const uint8_t *r1, const uint8_t *r2,
                                                const uint8_t *r3) {
  const auto *p0 = reinterpret_cast<const __m128i *>(r0), *p1 = reinterpret_cast<const __m128i *>(r1);
  const auto *p2 = reinterpret_cast<const __m128i *>(r2), *p3 = reinterpret_cast<const __m128i *>(r3);
  return _mm256_cvtepu8_epi32(_mm_xor_si128(_mm_xor_si128(_mm_loadl_epi64(p0), _mm_loadl_epi64(p1)),
                                            _mm_xor_si128(_mm_loadl_epi64(p2), _mm_loadl_epi64(p3))));
}
template <class V>
NCO_VECTOR_TARGET inline void ditherValues(const V (&t)[4][256][DitherJump::kWays], uint32_t r, int32_t *out) {
  _mm256_storeu_si256(reinterpret_cast<__m256i *>(out),
                      ditherRowsXor(t[0][r & 255], t[1][(r >> 8) & 255], t[2][(r >> 16) & 255], t[3][r >> 24]));
}

// Samples [j, n) rounded down to whole eights from the tables: registers eight samples apart in
// independent chains (the chain of one register is a load and its latency per eight samples).
template <class V>
NCO_VECTOR_TARGET void ditherByTables(const DitherJump &jump, const V (&t)[4][256][DitherJump::kWays], uint32_t &s,
                                      int32_t &j, int32_t n, int32_t *d) {
  constexpr int32_t kChainSpan = DitherJump::kWays * DitherJump::kChains;
  if (n - j >= kChainSpan) {
    uint32_t r[DitherJump::kChains];
    r[0] = s;
    for (int c = 1; c < DitherJump::kChains; ++c) r[c] = DitherJump::apply(jump.next, r[c - 1]);
    for (; j + kChainSpan <= n; j += kChainSpan)
      for (int c = 0; c < DitherJump::kChains; ++c) {
        ditherValues(t, r[c], d + j + DitherJump::kWays * c);
        r[c] = DitherJump::apply(jump.nextChains, r[c]);
      }
    s = r[0];
  }
  for (; j + DitherJump::kWays <= n; j += DitherJump::kWays) {
    ditherValues(t, s, d + j);
    s = DitherJump::apply(jump.next, s);
  }
}

// The dither of a block's samples, in draw order: eight samples at a time from the tables where
// they apply (the narrowest that holds the values, to keep them in L1), else (and for the last
// samples) draw by draw.
NCO_VECTOR_TARGET inline void ditherOf(const Layout &g, uint32_t *shiftRegister, uint32_t pattern,
                                       const DitherJump *jump, int32_t n, int32_t *d) {
  int32_t j = 0;
  if (jump && jump->applies(*shiftRegister)) {
    uint32_t s = *shiftRegister;
    if (jump->valueBits <= 8)
      ditherByTables(*jump, jump->value8, s, j, n, d);
    else if (jump->valueBits <= 16)
      ditherByTables(*jump, jump->value16, s, j, n, d);
    else
      ditherByTables(*jump, jump->value, s, j, n, d);
    *shiftRegister = s;
  }
  for (; j < n; ++j) d[j] = drawDither(*shiftRegister, pattern, g.order, g.ditherBits);
}

// The offsets of a block as addends at the top of the wide type (the sum of all terms wraps the
// same whatever their order).
template <class S>
void offsetAddends(const Layout &g, const ElementReader &offset, int64_t k0, int32_t n,
                   typename FixedAccumulator<S>::UWide *add) {
  using A = FixedAccumulator<S>;
  using UWide = typename A::UWide;
  const int shift = A::kBits - g.W;
  for (int32_t j = 0; j < n; ++j) add[j] = static_cast<UWide>(offset.readInteger(k0 + j)) << shift;
}

// Accumulators of up to 64 bits at the top of uint64 lanes: eight samples per step, the address
// an arithmetic shift by (64 - W) + L (at least 32, and at most 62 without quantization). Offsets
// come as addends at the top already, dither as its int32 values.
NCO_VECTOR_TARGET inline void addresses64(uint64_t acc, uint64_t step, const uint64_t *add, const int32_t *dither,
                                          int shift, int32_t n, int total, int32_t *a) {
  const __m512i lane = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
  __m512i t = _mm512_add_epi64(_mm512_set1_epi64(static_cast<long long>(acc)),
                               _mm512_mullo_epi64(_mm512_set1_epi64(static_cast<long long>(step)), lane));
  const __m512i stride = _mm512_set1_epi64(static_cast<long long>(step * 8));
  const __m128i count = _mm_cvtsi32_si128(total), up = _mm_cvtsi32_si128(shift);
  for (int32_t j = 0; j < n; j += 8) {
    const __mmask8 live = n - j >= 8 ? __mmask8(0xFF) : static_cast<__mmask8>((1u << (n - j)) - 1);
    __m512i x = t;
    if (add) x = _mm512_add_epi64(x, _mm512_maskz_loadu_epi64(live, add + j));
    if (dither) {
      const __m512i d = _mm512_maskz_cvtepi32_epi64(0xFF, _mm256_maskz_loadu_epi32(live, dither + j));
      x = _mm512_add_epi64(x, _mm512_maskz_sll_epi64(0xFF, d, up));
    }
    _mm512_mask_cvtepi64_storeu_epi32(a + j, live, _mm512_maskz_sra_epi64(0xFF, x, count));
    t = _mm512_add_epi64(t, stride);
  }
}

// Accumulators of up to 128 bits as (low, high) uint64 lane pairs, the carry from the low word
// added by mask. With at most 32 address bits the address lies in the high word alone.
NCO_VECTOR_TARGET inline void addresses128(u128 acc, u128 step, int32_t n, int highShift, int32_t *a) {
  alignas(64) uint64_t lo0[8], hi0[8];
  for (int l = 0; l < 8; ++l) {
    const u128 v = acc + step * static_cast<u128>(l);
    lo0[l] = static_cast<uint64_t>(v);
    hi0[l] = static_cast<uint64_t>(v >> 64);
  }
  __m512i lo = _mm512_load_si512(lo0), hi = _mm512_load_si512(hi0);
  const u128 stride = step * 8;
  const __m512i strideLo = _mm512_set1_epi64(static_cast<long long>(static_cast<uint64_t>(stride)));
  const __m512i strideHi = _mm512_set1_epi64(static_cast<long long>(static_cast<uint64_t>(stride >> 64)));
  const __m512i one = _mm512_set1_epi64(1);
  const __m128i count = _mm_cvtsi32_si128(highShift);
  for (int32_t j = 0; j < n; j += 8) {
    const __mmask8 live = n - j >= 8 ? __mmask8(0xFF) : static_cast<__mmask8>((1u << (n - j)) - 1);
    _mm512_mask_cvtepi64_storeu_epi32(a + j, live, _mm512_maskz_sra_epi64(0xFF, hi, count));
    lo = _mm512_add_epi64(lo, strideLo);
    const __mmask8 carry = _mm512_cmplt_epu64_mask(lo, strideLo);
    hi = _mm512_add_epi64(hi, strideHi);
    hi = _mm512_mask_add_epi64(hi, carry, hi, one);
  }
}

// Where a sample's sine s and cosine c go in each output mode: the sine (1), the cosine (2), both
// interleaved cosine first (3), or each to its own output (4).
template <int Mode, class E>
inline void putSample(E *out0, E *out1, int32_t j, E s, E c) {
  if constexpr (Mode == 1) {
    out0[j] = s;
  } else if constexpr (Mode == 2) {
    out0[j] = c;
  } else if constexpr (Mode == 3) {
    out0[2 * j] = c;
    out0[2 * j + 1] = s;
  } else {
    out0[j] = s;
    out1[j] = c;
  }
}

// The same for eight samples of 8-byte entries, j to j + 7.
template <int Mode, class E>
NCO_VECTOR_TARGET inline void putEight(E *out0, E *out1, int32_t j, __m512i s, __m512i c) {
  static_assert(sizeof(E) == 8);
  if constexpr (Mode == 1) {
    _mm512_storeu_si512(out0 + j, s);
  } else if constexpr (Mode == 2) {
    _mm512_storeu_si512(out0 + j, c);
  } else if constexpr (Mode == 3) {
    const __m512i low = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11), high = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
    _mm512_storeu_si512(out0 + 2 * j, _mm512_permutex2var_epi64(c, low, s));
    _mm512_storeu_si512(out0 + 2 * j + 8, _mm512_permutex2var_epi64(c, high, s));
  } else {
    _mm512_storeu_si512(out0 + j, s);
    _mm512_storeu_si512(out1 + j, c);
  }
}

// ---- quarter-wave lookups of a block ----

// Scalar lookups for samples [j, n) (block tails and element types without a gather).
template <class E, int Mode>
void lookupScalar(const Lookup<E> &lut, const int32_t *a, int32_t j, int32_t n, E *out0, E *out1) {
  for (; j < n; ++j) {
    const int64_t x = a[j];
    putSample<Mode>(out0, out1, j, Mode != 2 ? lut.sine(x) : E{}, Mode != 1 ? lut.cosine(x) : E{});
  }
}

// Folding on 32-bit lanes, u = |a| taken as unsigned (so -2^31 gives 2^31): the sine index is
// u, or N - u past the quarter, negated for a < 0; the cosine index |Q - u|, negated past it.
struct Fold8 {
  __m256i sine, cosine;
  __mmask8 sineNeg, cosineNeg;
};
NCO_VECTOR_TARGET inline Fold8 fold8(__m256i a, __m256i N, __m256i Q) {
  const __m256i u = _mm256_abs_epi32(a);
  const __mmask8 past = _mm256_cmpgt_epu32_mask(u, Q);
  return {_mm256_mask_sub_epi32(u, past, N, u), _mm256_mask_sub_epi32(_mm256_sub_epi32(Q, u), past, u, Q),
          _mm256_movepi32_mask(a), past};
}
struct Fold16 {
  __m512i sine, cosine;
  __mmask16 sineNeg, cosineNeg;
};
NCO_VECTOR_TARGET inline Fold16 fold16(__m512i a, __m512i N, __m512i Q) {
  const __m512i u = _mm512_maskz_abs_epi32(0xFFFF, a);
  const __mmask16 past = _mm512_cmpgt_epu32_mask(u, Q);
  return {_mm512_mask_sub_epi32(u, past, N, u), _mm512_mask_sub_epi32(_mm512_sub_epi32(Q, u), past, u, Q),
          _mm512_movepi32_mask(a), past};
}

// Gathers (and shifts, abs) in their masked forms with a defined source: the unmasked forms start
// from an undefined register the compiler warns about.
NCO_VECTOR_TARGET inline __m512i gather64(__m256i index, const long long *table) {
  return _mm512_mask_i32gather_epi64(_mm512_setzero_si512(), 0xFF, index, table, 8);
}
NCO_VECTOR_TARGET inline __m512i gather32(__m512i index, const int *table) {
  return _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), 0xFFFF, index, table, 4);
}

// Negation on the stored bits: the sign bit of a floating value, two's complement otherwise.
template <bool Floating>
NCO_VECTOR_TARGET inline __m512i negate64(__m512i v, __mmask8 m) {
  if constexpr (Floating)
    return _mm512_mask_xor_epi64(v, m, v, _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull)));
  else
    return _mm512_mask_sub_epi64(v, m, _mm512_setzero_si512(), v);
}
template <bool Floating>
NCO_VECTOR_TARGET inline __m512i negate32(__m512i v, __mmask16 m) {
  if constexpr (Floating)
    return _mm512_mask_xor_epi32(v, m, v, _mm512_set1_epi32(static_cast<int>(0x80000000u)));
  else
    return _mm512_mask_sub_epi32(v, m, _mm512_setzero_si512(), v);
}

// Eight-byte entries (double, int64): eight samples per step.
template <class E, int Mode>
NCO_VECTOR_TARGET void lookup64(const Lookup<E> &lut, const int32_t *a, int32_t n, E *out0, E *out1) {
  constexpr bool kFloating = std::is_floating_point_v<E>;
  const auto *table = reinterpret_cast<const long long *>(lut.table);
  const __m256i N = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(lut.N)));
  const __m256i Q = _mm256_set1_epi32(static_cast<int>(lut.Q));
  int32_t j = 0;
  for (; j + 8 <= n; j += 8) {
    const Fold8 f = fold8(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + j)), N, Q);
    __m512i s{}, c{};
    if constexpr (Mode != 2) s = negate64<kFloating>(gather64(f.sine, table), f.sineNeg);
    if constexpr (Mode != 1) c = negate64<kFloating>(gather64(f.cosine, table), f.cosineNeg);
    putEight<Mode>(out0, out1, j, s, c);
  }
  lookupScalar<E, Mode>(lut, a, j, n, out0, out1);
}

// Four-byte entries (float, int32): sixteen samples per step.
template <class E, int Mode>
NCO_VECTOR_TARGET void lookup32(const Lookup<E> &lut, const int32_t *a, int32_t n, E *out0, E *out1) {
  constexpr bool kFloating = std::is_floating_point_v<E>;
  const auto *table = reinterpret_cast<const int *>(lut.table);
  const __m512i N = _mm512_set1_epi32(static_cast<int>(static_cast<uint32_t>(lut.N)));
  const __m512i Q = _mm512_set1_epi32(static_cast<int>(lut.Q));
  const __m512i low = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const __m512i high = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  int32_t j = 0;
  for (; j + 16 <= n; j += 16) {
    const Fold16 f = fold16(_mm512_loadu_si512(a + j), N, Q);
    __m512i s{}, c{};
    if constexpr (Mode != 2) s = negate32<kFloating>(gather32(f.sine, table), f.sineNeg);
    if constexpr (Mode != 1) c = negate32<kFloating>(gather32(f.cosine, table), f.cosineNeg);
    if constexpr (Mode == 1) {
      _mm512_storeu_si512(out0 + j, s);
    } else if constexpr (Mode == 2) {
      _mm512_storeu_si512(out0 + j, c);
    } else if constexpr (Mode == 3) {
      _mm512_storeu_si512(out0 + 2 * j, _mm512_permutex2var_epi32(c, low, s));
      _mm512_storeu_si512(out0 + 2 * j + 16, _mm512_permutex2var_epi32(c, high, s));
    } else {
      _mm512_storeu_si512(out0 + j, s);
      _mm512_storeu_si512(out1 + j, c);
    }
  }
  lookupScalar<E, Mode>(lut, a, j, n, out0, out1);
}

// Whole-period tables: one load per output, no folding.
template <class E, int Mode>
void lookupFullScalar(const FullPeriod<E> &f, const int32_t *a, int32_t j, int32_t n, E *out0, E *out1) {
  const E *sine = f.sine.data(), *cosine = f.cosine.data();
  const uint32_t mask = f.mask;
  for (; j < n; ++j) {
    const uint32_t k = static_cast<uint32_t>(a[j]) & mask;
    putSample<Mode>(out0, out1, j, Mode != 2 ? sine[k] : E{}, Mode != 1 ? cosine[k] : E{});
  }
}

template <class E, int Mode>
void lookupBlock(const Lookup<E> &lut, const FullPeriod<E> *full, const int32_t *a, int32_t n, E *out0, E *out1) {
  if (full) return lookupFullScalar<E, Mode>(*full, a, 0, n, out0, out1);
  if constexpr (sizeof(E) == 8)
    lookup64<E, Mode>(lut, a, n, out0, out1);
  else if constexpr (sizeof(E) == 4)
    lookup32<E, Mode>(lut, a, n, out0, out1);
  else
    lookupScalar<E, Mode>(lut, a, 0, n, out0, out1);
}

// Without offset, dither or error output the address of a sample is the top P bits of its
// accumulator, which index the whole-period tables directly: four accumulators a step apart
// (two of two words) walk the channel as many samples at a time.
inline uint64_t topBits(uint64_t acc, int total) { return acc >> total; }
inline uint64_t topBits(u128 acc, int total) {  // total >= 64 here (at most 32 address bits)
  return static_cast<uint64_t>(acc >> 64) >> (total - 64);
}

template <class UWide, class E, int Mode>
NCO_VECTOR_TARGET void walkFullPeriod(const FullPeriod<E> &f, UWide acc, UWide step, int total, int32_t n, E *out0,
                                      E *out1) {
  const E *sine = f.sine.data(), *cosine = f.cosine.data();
  auto put = [&](int32_t j, uint64_t k) {
    putSample<Mode>(out0, out1, j, Mode != 2 ? sine[k] : E{}, Mode != 1 ? cosine[k] : E{});
  };
  int32_t j = 0;
  if constexpr (sizeof(UWide) == 16) {  // two-word accumulators: two ways keep them in registers
    UWide a1 = acc + step;
    const UWide stride = step * 2;
    for (; j + 2 <= n; j += 2) {
      put(j, topBits(acc, total));
      put(j + 1, topBits(a1, total));
      acc += stride;
      a1 += stride;
    }
  }
  UWide a1 = acc + step, a2 = a1 + step, a3 = a2 + step;
  const UWide stride = step * 4;
  for (; j + 4 <= n; j += 4) {
    put(j, topBits(acc, total));
    put(j + 1, topBits(a1, total));
    put(j + 2, topBits(a2, total));
    put(j + 3, topBits(a3, total));
    acc += stride;
    a1 += stride;
    a2 += stride;
    a3 += stride;
  }
  for (; j < n; ++j, acc += step) put(j, topBits(acc, total));
}

// Eight-byte entries where the addresses of a group of lanes lie within 16 entries from the
// group's lowest address (one group of eight lanes for slow increments, two groups of four up to
// five entries a sample): two loads from the group's lowest address and one two-register permute
// give the group's outputs. Lanes hold the accumulators of eight samples.
struct Lanes64 {
  __m512i t, stride;
  __m128i count;
  NCO_VECTOR_TARGET Lanes64(uint64_t acc, uint64_t step, int total) {
    t = _mm512_add_epi64(_mm512_set1_epi64(static_cast<long long>(acc)),
                         _mm512_mullo_epi64(_mm512_set1_epi64(static_cast<long long>(step)),
                                            _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7)));
    stride = _mm512_set1_epi64(static_cast<long long>(step * 8));
    count = _mm_cvtsi32_si128(total);
  }
  NCO_VECTOR_TARGET __m512i addresses() const { return _mm512_maskz_srl_epi64(0xFF, t, count); }
  // Top bit set in the lanes whose address lies in the second half period.
  NCO_VECTOR_TARGET __m512i top() const { return t; }
  NCO_VECTOR_TARGET void advance() { t = _mm512_add_epi64(t, stride); }
};
struct Lanes128 {
  __m512i lo, hi, strideLo, strideHi;
  __m128i count;
  NCO_VECTOR_TARGET Lanes128(u128 acc, u128 step, int total) {
    alignas(64) uint64_t lo0[8], hi0[8];
    for (int l = 0; l < 8; ++l) {
      const u128 v = acc + step * static_cast<u128>(l);
      lo0[l] = static_cast<uint64_t>(v);
      hi0[l] = static_cast<uint64_t>(v >> 64);
    }
    lo = _mm512_load_si512(lo0);
    hi = _mm512_load_si512(hi0);
    const u128 stride = step * 8;
    strideLo = _mm512_set1_epi64(static_cast<long long>(static_cast<uint64_t>(stride)));
    strideHi = _mm512_set1_epi64(static_cast<long long>(static_cast<uint64_t>(stride >> 64)));
    count = _mm_cvtsi32_si128(total - 64);
  }
  NCO_VECTOR_TARGET __m512i addresses() const { return _mm512_maskz_srl_epi64(0xFF, hi, count); }
  NCO_VECTOR_TARGET __m512i top() const { return hi; }
  NCO_VECTOR_TARGET void advance() {
    lo = _mm512_add_epi64(lo, strideLo);
    const __mmask8 carry = _mm512_cmplt_epu64_mask(lo, strideLo);
    hi = _mm512_add_epi64(hi, strideHi);
    hi = _mm512_mask_add_epi64(hi, carry, hi, _mm512_set1_epi64(1));
  }
};

// How a channel's windows are cut: lanes per window (8 or 4; 0: the increment is too fast) and
// entries per window (12: a full and a half register, or 16: two full ones). Lanes l steps apart
// differ by at most floor(l s / 2^total) + 1 addresses for an increment of magnitude s, and by
// less than 16 within a period of at most 16 entries. Windows wrap at the period's end into the
// padding, and the permute reads an index modulo 16, so a lane's index is its address less the
// group's lowest, taken as it comes.
struct WindowShape {
  int lanes = 0, entries = 16;
};
template <class UWide>
WindowShape windowShape(UWide step, int total, bool &backward) {
  constexpr int kBits = 8 * static_cast<int>(sizeof(UWide));
  backward = (step >> (kBits - 1)) != 0;
  if (kBits - total <= 4) return {8, 16};
  const UWide s = backward ? UWide{0} - step : step;
  if ((s >> total) >= 16) return {};
  const UWide reach12 = UWide{11} << total, reach16 = UWide{15} << total;  // fit: total <= kBits - 5
  for (const WindowShape w : {WindowShape{8, 12}, WindowShape{8, 16}, WindowShape{4, 12}, WindowShape{4, 16}})
    if (s <= (w.entries == 12 ? reach12 : reach16) / static_cast<unsigned>(w.lanes - 1)) return w;
  return {};
}

// The outputs of one table for eight lanes: windows of Entries at base0 (lanes 0-3, or all for
// G = 8) and base1 (lanes 4-7); a window of 12 reads its last four entries as a half register.
template <int Entries>
NCO_VECTOR_TARGET inline __m512i upperEntries(const long long *w) {
  if constexpr (Entries == 12)  // the upper half is never indexed
    return _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i *>(w + 8)));
  else
    return _mm512_loadu_si512(w + 8);
}
template <int G, int Entries>
NCO_VECTOR_TARGET inline __m512i windowLookup(const long long *t, uint64_t base0, uint64_t base1, __m512i rel) {
  constexpr auto upper = upperEntries<Entries>;
  const __m512i v = _mm512_permutex2var_epi64(_mm512_loadu_si512(t + base0), rel, upper(t + base0));
  if constexpr (G == 8) return v;
  const __m512i w = _mm512_permutex2var_epi64(_mm512_loadu_si512(t + base1), rel, upper(t + base1));
  return _mm512_mask_blend_epi64(0xF0, v, w);
}

// Half: the sine from the half-period table (16 KiB at 12 address bits, so it stays in L1 while
// the output streams through), the entry negated in lanes past the half period.
template <class UWide, class E, int Mode, int G, int Entries, bool Half>
NCO_VECTOR_TARGET void walkWindow(const FullPeriod<E> &f, UWide acc, UWide step, bool backward, int total, int32_t n,
                                  E *out0, E *out1) {
  static_assert(sizeof(E) == 8 && (G == 8 || G == 4) && (Entries == 12 || Entries == 16) && (!Half || Mode == 1));
  const auto *sine = reinterpret_cast<const long long *>(Half ? f.half.data() : f.sine.data());
  const auto *cosine = reinterpret_cast<const long long *>(f.cosine.data());
  const uint64_t mask = Half ? f.mask >> 1 : f.mask;
  const __m512i signBit = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
  const int lowest = backward ? G - 1 : 0;  // the lane of a group's lowest address
  const __m512i lowestLanes = G == 8 ? _mm512_set1_epi64(lowest)
                                     : _mm512_setr_epi64(lowest, lowest, lowest, lowest, 4 + lowest, 4 + lowest,
                                                         4 + lowest, 4 + lowest);
  std::conditional_t<sizeof(UWide) == 16, Lanes128, Lanes64> lanes(acc, step, total);
  const UWide stride = step * 8, secondGroup = step * 4;
  UWide first = acc + step * static_cast<UWide>(lowest);
  int32_t j = 0;
  for (; j + 8 <= n; j += 8) {
    const __m512i address = lanes.addresses();
    const __m512i rel = _mm512_sub_epi64(address, _mm512_maskz_permutexvar_epi64(0xFF, lowestLanes, address));
    const uint64_t base0 = topBits(first, total) & mask;
    const uint64_t base1 = G == 8 ? 0 : topBits(static_cast<UWide>(first + secondGroup), total) & mask;
    __m512i sv{}, cv{};
    if constexpr (Mode != 2) sv = windowLookup<G, Entries>(sine, base0, base1, rel);
    if constexpr (Half) sv = _mm512_ternarylogic_epi64(sv, lanes.top(), signBit, 0x78);  // sv ^ (top & signBit)
    if constexpr (Mode != 1) cv = windowLookup<G, Entries>(cosine, base0, base1, rel);
    putEight<Mode>(out0, out1, j, sv, cv);
    lanes.advance();
    first += stride;
    acc += stride;
  }
  if (j < n) walkFullPeriod<UWide, E, Mode>(f, acc, step, total, n - j, out0 + (Mode == 3 ? 2 : 1) * j,
                                            out1 ? out1 + j : nullptr);
}

template <class UWide, class E, int Mode, bool Half>
void walkWindows(WindowShape w, const FullPeriod<E> &f, UWide acc, UWide step, bool backward, int total, int32_t n,
                 E *out0, E *out1) {
  if (w.lanes == 8 && w.entries == 12)
    walkWindow<UWide, E, Mode, 8, 12, Half>(f, acc, step, backward, total, n, out0, out1);
  else if (w.lanes == 8)
    walkWindow<UWide, E, Mode, 8, 16, Half>(f, acc, step, backward, total, n, out0, out1);
  else if (w.entries == 12)
    walkWindow<UWide, E, Mode, 4, 12, Half>(f, acc, step, backward, total, n, out0, out1);
  else
    walkWindow<UWide, E, Mode, 4, 16, Half>(f, acc, step, backward, total, n, out0, out1);
}

// A channel on the whole-period tables: by windows where the increment allows.
template <class UWide, class E, int Mode>
void walkChannel(const FullPeriod<E> &f, UWide acc, UWide step, int total, int32_t n, E *out0, E *out1) {
  if constexpr (sizeof(E) == 8) {
    bool backward = false;
    const WindowShape w = windowShape(step, total, backward);
    if (w.lanes != 0) {
      if constexpr (Mode == 1) {
        if (!f.half.empty()) return walkWindows<UWide, E, Mode, true>(w, f, acc, step, backward, total, n, out0, out1);
      }
      return walkWindows<UWide, E, Mode, false>(w, f, acc, step, backward, total, n, out0, out1);
    }
  }
  walkFullPeriod<UWide, E, Mode>(f, acc, step, total, n, out0, out1);
}

// Dithered addresses still move by about the increment: the shape of window that fits a step of
// `step` addresses with up to `jitter` addresses of dither on each (a choice of speed only: every
// group of lanes is checked before its window is used).
inline WindowShape windowShapeFor(double step, double jitter) {
  for (const WindowShape w : {WindowShape{8, 12}, WindowShape{8, 16}, WindowShape{4, 12}, WindowShape{4, 16}})
    if ((w.lanes - 1) * step + jitter + 1 <= w.entries - 1) return w;
  return {};
}

// A block's lookups from its addresses by windows on the whole-period tables (or the sine's half
// period): a group of lanes whose addresses lie within Entries from its lowest (lane 0, or the
// group's last lane for falling addresses) takes its window, any other its scalar lookups.
template <class E, int Mode, int G, int Entries, bool Half>
NCO_VECTOR_TARGET void lookupWindows(const FullPeriod<E> &f, const int32_t *a, int32_t n, bool backward, E *out0,
                                     E *out1) {
  static_assert(sizeof(E) == 8 && (!Half || Mode == 1));
  const auto *sine = reinterpret_cast<const long long *>(Half ? f.half.data() : f.sine.data());
  const auto *cosine = reinterpret_cast<const long long *>(f.cosine.data());
  const uint32_t mask = Half ? f.mask >> 1 : f.mask;
  const __m512i period = _mm512_set1_epi64(f.mask), entries = _mm512_set1_epi64(Entries);
  const __m512i signBit = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
  const int lowest = backward ? G - 1 : 0;
  const __m512i lowestLanes = G == 8 ? _mm512_set1_epi64(lowest)
                                     : _mm512_setr_epi64(lowest, lowest, lowest, lowest, 4 + lowest, 4 + lowest,
                                                         4 + lowest, 4 + lowest);
  int32_t j = 0;
  for (; j + 8 <= n; j += 8) {
    const __m512i address =
        _mm512_maskz_cvtepi32_epi64(0xFF, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(a + j)));
    // Distances along the period (a window may wrap past its end into the padding).
    const __m512i rel = _mm512_and_si512(
        _mm512_sub_epi64(address, _mm512_maskz_permutexvar_epi64(0xFF, lowestLanes, address)), period);
    if (_mm512_cmpge_epu64_mask(rel, entries) != 0) {
      lookupFullScalar<E, Mode>(f, a, j, j + 8, out0, out1);
      continue;
    }
    const uint64_t base0 = static_cast<uint32_t>(a[j + lowest]) & mask;
    const uint64_t base1 = G == 8 ? 0 : static_cast<uint32_t>(a[j + 4 + lowest]) & mask;
    __m512i sv{}, cv{};
    if constexpr (Mode != 2) sv = windowLookup<G, Entries>(sine, base0, base1, rel);
    if constexpr (Half) sv = _mm512_ternarylogic_epi64(sv, address, signBit, 0x78);  // negative addresses negate
    if constexpr (Mode != 1) cv = windowLookup<G, Entries>(cosine, base0, base1, rel);
    putEight<Mode>(out0, out1, j, sv, cv);
  }
  lookupFullScalar<E, Mode>(f, a, j, n, out0, out1);
}

template <class E, int Mode, bool Half>
void lookupByShape(WindowShape w, const FullPeriod<E> &f, const int32_t *a, int32_t n, bool backward, E *out0,
                   E *out1) {
  if (w.lanes == 8 && w.entries == 12)
    lookupWindows<E, Mode, 8, 12, Half>(f, a, n, backward, out0, out1);
  else if (w.lanes == 8)
    lookupWindows<E, Mode, 8, 16, Half>(f, a, n, backward, out0, out1);
  else if (w.entries == 12)
    lookupWindows<E, Mode, 4, 12, Half>(f, a, n, backward, out0, out1);
  else
    lookupWindows<E, Mode, 4, 16, Half>(f, a, n, backward, out0, out1);
}

// A dithered block's lookups: by windows where the channel's shape has them.
template <class E, int Mode>
void lookupDithered(const Lookup<E> &lut, const FullPeriod<E> *full, WindowShape w, bool backward, const int32_t *a,
                    int32_t n, E *out0, E *out1) {
  if constexpr (sizeof(E) == 8) {
    if (full && w.lanes != 0) {
      if constexpr (Mode == 1) {
        if (!full->half.empty()) return lookupByShape<E, Mode, true>(w, *full, a, n, backward, out0, out1);
      }
      return lookupByShape<E, Mode, false>(w, *full, a, n, backward, out0, out1);
    }
  }
  lookupBlock<E, Mode>(lut, full, a, n, out0, out1);
}

// A dithered sine channel (accumulators of up to 64 bits, no offset or error output, the dither
// from tables) on windows of the half period, whole chains of 32 samples at a time: the dither of
// eight samples, their addresses and their lookups stay in registers. Returns the samples done;
// s and the outputs advance by them.
template <class V, int G, int Entries>
NCO_VECTOR_TARGET int32_t walkDitheredSine(const FullPeriod<double> &f, const DitherJump &jump,
                                           const V (&t)[4][256][DitherJump::kWays], uint32_t &s, uint64_t acc,
                                           uint64_t step, int shift, int total, bool backward, int32_t n,
                                           double *out) {
  constexpr int32_t kChainSpan = DitherJump::kWays * DitherJump::kChains;
  if (n < kChainSpan) return 0;
  const auto *half = reinterpret_cast<const long long *>(f.half.data());
  const uint32_t mask = f.mask >> 1;
  const __m512i period = _mm512_set1_epi64(f.mask), entries = _mm512_set1_epi64(Entries);
  const __m512i signBit = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ull));
  const int lowest = backward ? G - 1 : 0;
  const __m512i lowestLanes = G == 8 ? _mm512_set1_epi64(lowest)
                                     : _mm512_setr_epi64(lowest, lowest, lowest, lowest, 4 + lowest, 4 + lowest,
                                                         4 + lowest, 4 + lowest);
  Lanes64 lanes(acc, step, total);
  const __m128i up = _mm_cvtsi32_si128(shift), count = _mm_cvtsi32_si128(total);
  alignas(64) long long address[8];
  uint32_t r[DitherJump::kChains];
  r[0] = s;
  for (int c = 1; c < DitherJump::kChains; ++c) r[c] = DitherJump::apply(jump.next, r[c - 1]);
  int32_t j = 0;
  for (; j + kChainSpan <= n; j += kChainSpan)
    for (int c = 0; c < DitherJump::kChains; ++c) {
      const uint32_t x = r[c];
      const __m256i d = ditherRowsXor(t[0][x & 255], t[1][(x >> 8) & 255], t[2][(x >> 16) & 255], t[3][x >> 24]);
      r[c] = DitherJump::apply(jump.nextChains, r[c]);
      const __m512i sum = _mm512_add_epi64(lanes.t, _mm512_maskz_sll_epi64(0xFF, _mm512_maskz_cvtepi32_epi64(0xFF, d), up));
      const __m512i a = _mm512_maskz_sra_epi64(0xFF, sum, count);
      _mm512_store_si512(address, a);
      lanes.advance();
      double *o = out + j + DitherJump::kWays * c;
      const __m512i rel = _mm512_and_si512(_mm512_sub_epi64(a, _mm512_maskz_permutexvar_epi64(0xFF, lowestLanes, a)),
                                           period);
      if (_mm512_cmpge_epu64_mask(rel, entries) != 0) {
        for (int l = 0; l < 8; ++l) o[l] = f.sine[static_cast<uint32_t>(address[l]) & f.mask];
        continue;
      }
      const uint64_t base0 = static_cast<uint32_t>(address[lowest]) & mask;
      const uint64_t base1 = G == 8 ? 0 : static_cast<uint32_t>(address[4 + lowest]) & mask;
      const __m512i v = windowLookup<G, Entries>(half, base0, base1, rel);
      _mm512_storeu_si512(o, _mm512_ternarylogic_epi64(v, a, signBit, 0x78));  // negative addresses negate
    }
  s = r[0];
  return j;
}

template <class V>
int32_t walkDitheredSineByShape(WindowShape w, const FullPeriod<double> &f, const DitherJump &jump,
                                const V (&t)[4][256][DitherJump::kWays], uint32_t &s, uint64_t acc, uint64_t step,
                                int shift, int total, bool backward, int32_t n, double *out) {
  if (w.lanes == 8 && w.entries == 12)
    return walkDitheredSine<V, 8, 12>(f, jump, t, s, acc, step, shift, total, backward, n, out);
  if (w.lanes == 8) return walkDitheredSine<V, 8, 16>(f, jump, t, s, acc, step, shift, total, backward, n, out);
  if (w.entries == 12) return walkDitheredSine<V, 4, 12>(f, jump, t, s, acc, step, shift, total, backward, n, out);
  return walkDitheredSine<V, 4, 16>(f, jump, t, s, acc, step, shift, total, backward, n, out);
}

inline int32_t walkDitheredSineChannel(WindowShape w, const FullPeriod<double> &f, const DitherJump &jump,
                                       uint32_t &s, uint64_t acc, uint64_t step, int shift, int total, bool backward,
                                       int32_t n, double *out) {
  if (jump.valueBits <= 8)
    return walkDitheredSineByShape(w, f, jump, jump.value8, s, acc, step, shift, total, backward, n, out);
  if (jump.valueBits <= 16)
    return walkDitheredSineByShape(w, f, jump, jump.value16, s, acc, step, shift, total, backward, n, out);
  return walkDitheredSineByShape(w, f, jump, jump.value, s, acc, step, shift, total, backward, n, out);
}

// ---- the frame ----

template <class S, class E, int Mode>
void vectorFrame(const Layout &g, S *accum, const typename FixedAccumulator<S>::Wide *inc,
                 const ElementReader *offset, uint32_t *shiftRegister, uint32_t pattern, const ErrorWriter *qerr,
                 const E *table, const FramePrecomputed<E> *pre, E *out0, E *out1) {
  using A = FixedAccumulator<S>;
  using UWide = typename A::UWide;
  using Wide = typename A::Wide;
  constexpr bool kWide = sizeof(S) == 16;
  const Lookup<E> lut{table, g.N, g.Q};
  const int shift = A::kBits - g.W;
  const int total = shift + (g.quantize ? g.L : 0);  // right shift from the top-aligned sum to the address
  const bool addends = offset || g.dither;
  // Where the address cannot be formed in lanes the exact scalar steps give it.
  const bool scalarAddresses = qerr || (kWide && (addends || total < 64));
  const FullPeriod<E> *full = pre && pre->period.built() ? &pre->period : nullptr;
  const DitherJump *jump = pre ? &pre->dither : nullptr;
  alignas(64) int32_t a[kBlock];
  [[maybe_unused]] alignas(64) int32_t dither[kBlock];
  [[maybe_unused]] alignas(64) UWide add[kWide ? 1 : kBlock];
  constexpr int kParts = Mode == 3 ? 2 : 1;
  for (int32_t i = 0; i < g.channels; ++i) {
    const UWide step = static_cast<UWide>(inc[i]) << shift;
    UWide acc = static_cast<UWide>(static_cast<Wide>(accum[i])) << shift;
    if (full && !addends && !qerr) {
      const int64_t k0 = static_cast<int64_t>(i) * g.samples;
      E *o0 = out0 + kParts * k0, *o1 = out1 ? out1 + k0 : nullptr;
      walkChannel<UWide, E, Mode>(*full, acc, step, total, g.samples, o0, o1);
      acc += step * static_cast<UWide>(g.samples);
      accum[i] = static_cast<S>(static_cast<Wide>(acc) >> shift);
      continue;
    }
    // Dither alone moves addresses by little more than the increment: windows where they fit.
    WindowShape shape;
    const bool backward = static_cast<Wide>(step) < 0;
    if (full && g.dither && !offset) {
      const double addressStep = std::ldexp(std::fabs(static_cast<double>(static_cast<Wide>(step))), -total);
      shape = windowShapeFor(addressStep, std::ldexp(1.0, std::min(g.ditherBits, 32) + shift - total));
    }
    int32_t done = 0;
    if constexpr (!kWide && Mode == 1 && std::is_same_v<E, double>) {
      if (shape.lanes != 0 && !qerr && !full->half.empty() && jump->applies(*shiftRegister)) {
        done = walkDitheredSineChannel(shape, *full, *jump, *shiftRegister, acc, step, shift, total, backward,
                                       g.samples, out0 + static_cast<int64_t>(i) * g.samples);
        acc += step * static_cast<UWide>(done);
      }
    }
    for (int32_t j0 = done; j0 < g.samples; j0 += kBlock) {
      const int32_t n = g.samples - j0 < kBlock ? g.samples - j0 : kBlock;
      const int64_t k0 = static_cast<int64_t>(i) * g.samples + j0;
      if (g.dither) ditherOf(g, shiftRegister, pattern, jump, n, dither);
      const int32_t *d = g.dither ? dither : nullptr;
      if (scalarAddresses) {
        addressesScalar<S>(g, acc, step, offset, d, qerr, k0, n, a);
      } else if constexpr (kWide) {
        addresses128(acc, step, n, total - 64, a);
      } else {
        if (offset) offsetAddends<S>(g, *offset, k0, n, add);
        addresses64(acc, step, offset ? add : nullptr, d, shift, n, total, a);
      }
      acc += step * static_cast<UWide>(n);
      lookupDithered<E, Mode>(lut, full, shape, backward, a, n, out0 + kParts * k0, out1 ? out1 + k0 : nullptr);
    }
    accum[i] = static_cast<S>(static_cast<Wide>(acc) >> shift);
  }
}

}  // namespace

inline bool vectorUnitPresent() {
  return simd::hasVectorUnit(simd::VectorUnit::Bits512);
}

template <class S, class E>
bool runFixedVector(const Layout &g, S *accum, const typename FixedAccumulator<S>::Wide *inc,
                    const ElementReader *offset, uint32_t *shiftRegister, uint32_t pattern, const ErrorWriter *qerr,
                    const E *table, const FramePrecomputed<E> *pre, E *out0, E *out1) {
  // Addresses must fit int32 lanes: at most 32 bits, a half period of at most 2^31.
  const int addressBits = g.quantize ? g.W - g.L : g.W;
  if (addressBits > 32 || g.N > (int64_t{1} << 31) || g.Q > (int64_t{1} << 30) || !vectorUnitPresent()) return false;
  switch (g.mode) {
    case 1: vectorFrame<S, E, 1>(g, accum, inc, offset, shiftRegister, pattern, qerr, table, pre, out0, out1); break;
    case 2: vectorFrame<S, E, 2>(g, accum, inc, offset, shiftRegister, pattern, qerr, table, pre, out0, out1); break;
    case 3: vectorFrame<S, E, 3>(g, accum, inc, offset, shiftRegister, pattern, qerr, table, pre, out0, out1); break;
    default: vectorFrame<S, E, 4>(g, accum, inc, offset, shiftRegister, pattern, qerr, table, pre, out0, out1); break;
  }
  return true;
}

#define NCO_VECTOR_FRAME_INSTANCE(S, E)                                                                            \
  template bool runFixedVector<S, E>(const Layout &, S *, const typename FixedAccumulator<S>::Wide *,             \
                                     const ElementReader *, uint32_t *, uint32_t, const ErrorWriter *, const E *, \
                                     const FramePrecomputed<E> *, E *, E *);
#define NCO_VECTOR_FRAME_INSTANCES(S)    \
  NCO_VECTOR_FRAME_INSTANCE(S, double)   \
  NCO_VECTOR_FRAME_INSTANCE(S, float)    \
  NCO_VECTOR_FRAME_INSTANCE(S, int8_t)   \
  NCO_VECTOR_FRAME_INSTANCE(S, int16_t)  \
  NCO_VECTOR_FRAME_INSTANCE(S, int32_t)  \
  NCO_VECTOR_FRAME_INSTANCE(S, int64_t)  \
  NCO_VECTOR_FRAME_INSTANCE(S, s128)

}  // namespace nco::kernels
