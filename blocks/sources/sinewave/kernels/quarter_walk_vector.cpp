// Quarter-period table walks on the vector unit. Every function that uses it carries its target
// attribute and internal linkage.
#include "kernels/quarter_walk_vector.h"

#include "sine_kernels.h"

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "simd/vector_unit.h"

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
  return simd::hasVectorUnit(simd::VectorUnit::Bits512);
}

namespace {

// count outputs of one walker on a table of n >= 3 entries, a quadrant run at a time.
template <class U>
void walkRuns(const U *table, uint16_t n, uint32_t &i, int8_t &q, int32_t count, U *out) {
  const U signBit = U{1} << (8 * sizeof(U) - 1);
  for (int32_t left = count; left > 0;) {
    const bool down = q & 1;
    const int32_t runLength = down ? static_cast<int32_t>(i) : static_cast<int32_t>(n - 1 - i);
    const int32_t take = runLength < left ? runLength : left;
    run(out, table, i, take, down, (q & 2) ? signBit : U{0});
    out += take;
    i = down ? i - static_cast<uint32_t>(take) : i + static_cast<uint32_t>(take);
    if (take == runLength) ++q;
    left -= take;
  }
}

// out[2s] = re[s], out[2s + 1] = im[s].
SINE_VECTOR_TARGET void interleave(const uint64_t *re, const uint64_t *im, int32_t count, uint64_t *out) {
  const __m512i low = _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11), high = _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15);
  int32_t s = 0;
  for (; s + 8 <= count; s += 8) {
    const __m512i r = _mm512_loadu_si512(re + s), m = _mm512_loadu_si512(im + s);
    _mm512_storeu_si512(out + 2 * s, _mm512_permutex2var_epi64(r, low, m));
    _mm512_storeu_si512(out + 2 * s + 8, _mm512_permutex2var_epi64(r, high, m));
  }
  for (; s < count; ++s) {
    out[2 * s] = re[s];
    out[2 * s + 1] = im[s];
  }
}
SINE_VECTOR_TARGET void interleave(const uint32_t *re, const uint32_t *im, int32_t count, uint32_t *out) {
  const __m512i low = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const __m512i high = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  int32_t s = 0;
  for (; s + 16 <= count; s += 16) {
    const __m512i r = _mm512_loadu_si512(re + s), m = _mm512_loadu_si512(im + s);
    _mm512_storeu_si512(out + 2 * s, _mm512_permutex2var_epi32(r, low, m));
    _mm512_storeu_si512(out + 2 * s + 16, _mm512_permutex2var_epi32(r, high, m));
  }
  for (; s < count; ++s) {
    out[2 * s] = re[s];
    out[2 * s + 1] = im[s];
  }
}

// count steps of one walker without output, from where a walk left it (inside a run: a walk
// turns as it reaches a run's end): whole periods at once (four runs, back to the same entry and
// direction), the rest a run at a time.
void advance(uint16_t n, uint32_t &i, int8_t &q, int32_t count) {
  const int32_t period = 4 * (n - 1);
  if (count >= period) {
    q = static_cast<int8_t>(static_cast<uint8_t>(q) + 4u * static_cast<uint32_t>(count / period));
    count %= period;
  }
  for (int32_t left = count; left > 0;) {
    const bool down = q & 1;
    const int32_t runLength = down ? static_cast<int32_t>(i) : static_cast<int32_t>(n - 1 - i);
    const int32_t take = runLength < left ? runLength : left;
    i = down ? i - static_cast<uint32_t>(take) : i + static_cast<uint32_t>(take);
    if (take == runLength) ++q;
    left -= take;
  }
}

// out[k] = out[k - distance] for k in [distance, total), in bytes, distance >= 64: every load
// reads bytes already written, and the stores after the first are aligned.
SINE_VECTOR_TARGET void repeat(unsigned char *out, size_t distance, size_t total) {
  unsigned char *p = out + distance, *const end = out + total;
  if (total - distance < 64) {
    std::memcpy(p, p - distance, total - distance);  // no overlap: fewer bytes than the distance
    return;
  }
  _mm512_storeu_si512(p, _mm512_loadu_si512(p - distance));
  p = reinterpret_cast<unsigned char *>((reinterpret_cast<uintptr_t>(p) + 64) & ~uintptr_t{63});
  for (; p + 64 <= end; p += 64) _mm512_store_si512(p, _mm512_loadu_si512(p - distance));
  if (p < end) _mm512_storeu_si512(end - 64, _mm512_loadu_si512(end - 64 - distance));
}

// One channel's spf samples for its walkers (1 real, 2 complex) into out.
template <class U>
void walkChannel(const U *table, uint16_t n, int walkers, int32_t spf, uint32_t *i, int8_t *q, U *out) {
  constexpr int32_t kBlock = 256;
  if (walkers == 1) return walkRuns(table, n, i[0], q[0], spf, out);
  alignas(64) U re[kBlock], im[kBlock];
  for (int32_t s = 0; s < spf; s += kBlock) {
    const int32_t count = spf - s < kBlock ? spf - s : kBlock;
    walkRuns(table, n, i[0], q[0], count, re);
    walkRuns(table, n, i[1], q[1], count, im);
    interleave(re, im, count, out);
    out += 2 * count;
  }
}

}  // namespace

// The walk of tableQuarterFrame: on tables of 3 entries or more each walker goes a quadrant run
// at a time (the two walkers of a complex output into blocks that are then interleaved); shorter
// tables step sample by sample. The output of a walker repeats every 4 (n - 1) samples, so past
// the first periods (at least kRepeatBytes of output: the copy then reads stores no longer in
// flight) a channel copies its own output and its walkers only advance.
template <class U>
void tableQuarterFrameVector(int32_t channels, int32_t spf, int walkers, const uint16_t *lengths, const U *table,
                             uint16_t *idx, int8_t *state, U *out) {
  constexpr int64_t kRepeatBytes = 512;
  const U signBit = U{1} << (8 * sizeof(U) - 1);
  for (int32_t c = 0; c < channels; ++c) {
    const uint16_t n = lengths[c];
    const int w0 = walkers * c;
    if (n >= 3) {
      uint32_t i[2] = {idx[w0], walkers == 2 ? idx[w0 + 1] : 0u};
      const bool inTable = i[0] < n && i[1] < n;
      const int64_t periodBytes = int64_t{4} * (n - 1) * walkers * static_cast<int64_t>(sizeof(U));
      const int64_t distance = periodBytes * ((kRepeatBytes + periodBytes - 1) / periodBytes);
      const int64_t total = int64_t{spf} * walkers * static_cast<int64_t>(sizeof(U));
      if (inTable && total > distance) {
        const int32_t direct = static_cast<int32_t>(distance / (walkers * static_cast<int64_t>(sizeof(U))));
        walkChannel(table, n, walkers, direct, i, state + w0, out);
        repeat(reinterpret_cast<unsigned char *>(out), static_cast<size_t>(distance), static_cast<size_t>(total));
        for (int w = 0; w < walkers; ++w) advance(n, i[w], state[w0 + w], spf - direct);
      } else {
        walkChannel(table, n, walkers, spf, i, state + w0, out);
      }
      for (int w = 0; w < walkers; ++w) idx[w0 + w] = static_cast<uint16_t>(i[w]);
      out += int64_t{spf} * walkers;
    } else {
      for (int32_t s = 0; s < spf; ++s)
        for (int w = w0; w < w0 + walkers; ++w) {
          *out++ = (state[w] & 2) ? table[idx[w]] ^ signBit : table[idx[w]];
          quarterStep(idx[w], state[w], n);
        }
    }
    table += n;
  }
}

template void tableQuarterFrameVector<uint64_t>(int32_t, int32_t, int, const uint16_t *, const uint64_t *,
                                                uint16_t *, int8_t *, uint64_t *);
template void tableQuarterFrameVector<uint32_t>(int32_t, int32_t, int, const uint16_t *, const uint32_t *,
                                                uint16_t *, int8_t *, uint32_t *);

}  // namespace sinewave::kernels
