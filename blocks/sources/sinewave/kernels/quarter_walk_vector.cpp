// Quarter-period table walks on the vector unit. Every function that uses it carries its target
// attribute and internal linkage.
#include "kernels/quarter_walk_vector.h"

#include "sine_kernels.h"

#include <immintrin.h>

#include <cstdint>

#define SINE_VECTOR_TARGET __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw")))

namespace sinewave::kernels {

namespace {

// take entries from entry i up (out[k] = t[i + k]) or down (out[k] = t[i - k]), each XORed with
// sign, a register at a time; the last short chunk is a masked load and store of its entries.
SINE_VECTOR_TARGET void run64(uint64_t *out, const uint64_t *t, uint32_t i, int32_t take, bool down, uint64_t sign) {
  const __m512i flip = _mm512_set1_epi64(static_cast<long long>(sign));
  const __m512i lane = _mm512_setr_epi64(0, 1, 2, 3, 4, 5, 6, 7);
  const __m512i reversed = _mm512_setr_epi64(7, 6, 5, 4, 3, 2, 1, 0);
  int32_t k = 0;
  if (down) {
    for (; k + 8 <= take; k += 8) {
      const __m512i v = _mm512_loadu_si512(t + (i - static_cast<uint32_t>(k) - 7));
      _mm512_storeu_si512(out + k, _mm512_xor_si512(_mm512_maskz_permutexvar_epi64(0xFF, reversed, v), flip));
    }
  } else {
    for (; k + 8 <= take; k += 8)
      _mm512_storeu_si512(out + k, _mm512_xor_si512(_mm512_loadu_si512(t + i + k), flip));
  }
  if (k < take) {
    const int32_t c = take - k;
    const __mmask8 m = static_cast<__mmask8>((1u << c) - 1);
    __m512i v;
    if (down) {
      v = _mm512_maskz_loadu_epi64(m, t + (i - static_cast<uint32_t>(k) - static_cast<uint32_t>(c - 1)));
      v = _mm512_maskz_permutexvar_epi64(0xFF, _mm512_sub_epi64(_mm512_set1_epi64(c - 1), lane), v);
    } else {
      v = _mm512_maskz_loadu_epi64(m, t + i + k);
    }
    _mm512_mask_storeu_epi64(out + k, m, _mm512_xor_si512(v, flip));
  }
}

SINE_VECTOR_TARGET void run32(uint32_t *out, const uint32_t *t, uint32_t i, int32_t take, bool down, uint32_t sign) {
  const __m512i flip = _mm512_set1_epi32(static_cast<int>(sign));
  const __m512i lane = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i reversed = _mm512_setr_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  int32_t k = 0;
  if (down) {
    for (; k + 16 <= take; k += 16) {
      const __m512i v = _mm512_loadu_si512(t + (i - static_cast<uint32_t>(k) - 15));
      _mm512_storeu_si512(out + k, _mm512_xor_si512(_mm512_maskz_permutexvar_epi32(0xFFFF, reversed, v), flip));
    }
  } else {
    for (; k + 16 <= take; k += 16)
      _mm512_storeu_si512(out + k, _mm512_xor_si512(_mm512_loadu_si512(t + i + k), flip));
  }
  if (k < take) {
    const int32_t c = take - k;
    const __mmask16 m = static_cast<__mmask16>((1u << c) - 1);
    __m512i v;
    if (down) {
      v = _mm512_maskz_loadu_epi32(m, t + (i - static_cast<uint32_t>(k) - static_cast<uint32_t>(c - 1)));
      v = _mm512_maskz_permutexvar_epi32(0xFFFF, _mm512_sub_epi32(_mm512_set1_epi32(c - 1), lane), v);
    } else {
      v = _mm512_maskz_loadu_epi32(m, t + i + k);
    }
    _mm512_mask_storeu_epi32(out + k, m, _mm512_xor_si512(v, flip));
  }
}

inline void run(uint64_t *out, const uint64_t *t, uint32_t i, int32_t take, bool down, uint64_t sign) {
  run64(out, t, i, take, down, sign);
}
inline void run(uint32_t *out, const uint32_t *t, uint32_t i, int32_t take, bool down, uint32_t sign) {
  run32(out, t, i, take, down, sign);
}

}  // namespace

bool hasVectorQuarterWalk() {
  static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                           __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw");
  return have;
}

// The walk of tableQuarterFrame with one walker per channel: runs to the end of each quadrant
// (tables of 3 entries or more), or step by step on shorter tables.
template <class U>
void tableQuarterFrameVector(int32_t channels, int32_t spf, const uint16_t *lengths, const U *table, uint16_t *idx,
                             int8_t *state, U *out) {
  const U signBit = U{1} << (8 * sizeof(U) - 1);
  for (int32_t c = 0; c < channels; ++c) {
    const uint16_t n = lengths[c];
    uint32_t i = idx[c];
    int8_t q = state[c];
    if (n >= 3) {
      for (int32_t left = spf; left > 0;) {
        const bool down = q & 1;
        const int32_t runLength = down ? static_cast<int32_t>(i) : static_cast<int32_t>(n - 1 - i);
        const int32_t take = runLength < left ? runLength : left;
        run(out, table, i, take, down, (q & 2) ? signBit : U{0});
        out += take;
        i = down ? i - static_cast<uint32_t>(take) : i + static_cast<uint32_t>(take);
        if (take == runLength) ++q;
        left -= take;
      }
    } else {
      uint16_t j = static_cast<uint16_t>(i);
      for (int32_t s = 0; s < spf; ++s) {
        *out++ = (q & 2) ? table[j] ^ signBit : table[j];
        quarterStep(j, q, n);
      }
      i = j;
    }
    idx[c] = static_cast<uint16_t>(i);
    state[c] = q;
    table += n;
  }
}

template void tableQuarterFrameVector<uint64_t>(int32_t, int32_t, const uint16_t *, const uint64_t *, uint16_t *,
                                                int8_t *, uint64_t *);
template void tableQuarterFrameVector<uint32_t>(int32_t, int32_t, const uint16_t *, const uint32_t *, uint16_t *,
                                                int8_t *, uint32_t *);

}  // namespace sinewave::kernels
