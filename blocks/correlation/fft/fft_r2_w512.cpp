#include "fft_r2_w512.h"

#include <immintrin.h>

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512dq")

namespace correlation_fft::w512 {

namespace {

using V = __m512d;

#define W512_INLINE inline __attribute__((always_inline))

W512_INLINE V load(const creal_T *p) { return _mm512_loadu_pd(&p->re); }
W512_INLINE void store(creal_T *p, V v) { _mm512_storeu_pd(&p->re, v); }

// (r c - i d, i c + r d) for every complex lane, with ds = (-d, d): both products, then their
// sum (r c + (i (-d)) is r c - i d bit for bit: negating a factor negates the exact product).
W512_INLINE V rotate(V t, V c, V ds) {
  return _mm512_add_pd(_mm512_mul_pd(t, c), _mm512_mul_pd(_mm512_maskz_permute_pd(0xFF, t, 0x55), ds));
}

// A twiddle factor per complex lane: c = table[j], and ds = (-d, d) with d = table[j + quarter],
// negated for the inverse transform.
struct W {
  V c, ds;
};

// (-d, d) in every complex lane from d in both of its halves.
W512_INLINE V signedPair(V d) {
  return _mm512_mask_xor_pd(d, 0x55, d, _mm512_set1_pd(-0.0));
}

W512_INLINE W broadcast(const double *table, int32_t j, int32_t quarter, bool inverse) {
  const double d = inverse ? -table[j + quarter] : table[j + quarter];
  return {_mm512_set1_pd(table[j]), signedPair(_mm512_set1_pd(d))};
}

// Entries k*f .. (k+3)*f from `at`, each twice. Masked loads read no entry past the last one used.
W512_INLINE V quadOf(const double *at, int32_t k, int32_t f) {
  if (f == 1)
    return _mm512_maskz_permutexvar_pd(0xFF, _mm512_set_epi64(3, 3, 2, 2, 1, 1, 0, 0),
                                       _mm512_maskz_loadu_pd(0x0F, at + k));
  if (f == 2)
    return _mm512_maskz_permutexvar_pd(0xFF, _mm512_set_epi64(6, 6, 4, 4, 2, 2, 0, 0),
                                       _mm512_maskz_loadu_pd(0x7F, at + 2 * k));
  if (f == 4)
    return _mm512_permutex2var_pd(_mm512_loadu_pd(at + 4 * k), _mm512_set_epi64(12, 12, 8, 8, 4, 4, 0, 0),
                                  _mm512_maskz_loadu_pd(0x1F, at + 4 * k + 8));
  const double t0 = at[k * f], t1 = at[(k + 1) * f], t2 = at[(k + 2) * f], t3 = at[(k + 3) * f];
  return _mm512_set_pd(t3, t3, t2, t2, t1, t1, t0, t0);
}

W512_INLINE W twiddles(const double *table, int32_t k, int32_t f, int32_t quarter, bool inverse) {
  const V d = quadOf(table + quarter, k, f);
  return {quadOf(table, k, f), signedPair(inverse ? _mm512_xor_pd(d, _mm512_set1_pd(-0.0)) : d)};
}

// The three butterflies: two-point (no factor), DIF (difference rotated), DIT (bottom rotated).
W512_INLINE void two(V &a, V &b) {
  const V s = _mm512_add_pd(a, b);
  b = _mm512_sub_pd(a, b);
  a = s;
}
W512_INLINE void dif(V &a, V &b, const W &w) {
  const V t = _mm512_sub_pd(a, b);
  a = _mm512_add_pd(a, b);
  b = rotate(t, w.c, w.ds);
}
W512_INLINE void dit(V &a, V &b, const W &w) {
  const V v = rotate(b, w.c, w.ds);
  b = _mm512_sub_pd(a, v);
  a = _mm512_add_pd(a, v);
}

// Rows a, b, c, d of four complex values become columns: a = (a0 b0 c0 d0), b = (a1 b1 c1 d1), ...
// Applying it twice restores the rows.
W512_INLINE void transpose4(V &a, V &b, V &c, V &d) {
  const V t0 = _mm512_maskz_shuffle_f64x2(0xFF, a, b, 0x44), t1 = _mm512_maskz_shuffle_f64x2(0xFF, a, b, 0xEE);
  const V t2 = _mm512_maskz_shuffle_f64x2(0xFF, c, d, 0x44), t3 = _mm512_maskz_shuffle_f64x2(0xFF, c, d, 0xEE);
  a = _mm512_maskz_shuffle_f64x2(0xFF, t0, t2, 0x88);
  b = _mm512_maskz_shuffle_f64x2(0xFF, t0, t2, 0xDD);
  c = _mm512_maskz_shuffle_f64x2(0xFF, t1, t3, 0x88);
  d = _mm512_maskz_shuffle_f64x2(0xFF, t1, t3, 0xDD);
}

// Four consecutive 8-element blocks at x, as r[j] = element j of each block, and back.
W512_INLINE void loadBlocks(const creal_T *x, V r[8]) {
  r[0] = load(x), r[4] = load(x + 4), r[1] = load(x + 8), r[5] = load(x + 12);
  r[2] = load(x + 16), r[6] = load(x + 20), r[3] = load(x + 24), r[7] = load(x + 28);
  transpose4(r[0], r[1], r[2], r[3]);
  transpose4(r[4], r[5], r[6], r[7]);
}
W512_INLINE void storeBlocks(creal_T *x, V r[8]) {
  transpose4(r[0], r[1], r[2], r[3]);
  transpose4(r[4], r[5], r[6], r[7]);
  store(x, r[0]), store(x + 4, r[4]), store(x + 8, r[1]), store(x + 12, r[5]);
  store(x + 16, r[2]), store(x + 20, r[6]), store(x + 24, r[3]), store(x + 28, r[7]);
}

// The factors of the stages on 4- and 8-element groups: k = 0, 1 at table stride step n/4 and
// k = 0 .. 3 at stride step n/8.
struct SmallTwiddles {
  W of4[2], of8[4];
};

SmallTwiddles smallTwiddles(int32_t n, const double *table, int32_t step, int32_t quarter, bool inverse) {
  SmallTwiddles t;
  for (int32_t k = 0; k < 2; ++k) t.of4[k] = broadcast(table, k * step * (n / 4), quarter, inverse);
  for (int32_t k = 0; k < 4; ++k) t.of8[k] = broadcast(table, k * step * (n / 8), quarter, inverse);
  return t;
}

// DIF stages of span 8, 4 and 2 over len elements (a multiple of 32).
void difLastThree(creal_T *x, int32_t len, const SmallTwiddles &t) {
  for (int32_t base = 0; base < len; base += 32) {
    V r[8];
    loadBlocks(x + base, r);
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) dif(r[j], r[j + 4], t.of8[j]);
    dif(r[0], r[2], t.of4[0]), dif(r[1], r[3], t.of4[1]), dif(r[4], r[6], t.of4[0]), dif(r[5], r[7], t.of4[1]);
    two(r[0], r[1]), two(r[2], r[3]), two(r[4], r[5]), two(r[6], r[7]);
    storeBlocks(x + base, r);
  }
}

// DIT stages on groups of 2, 4 and 8 elements over len elements (a multiple of 32).
void ditFirstThree(creal_T *x, int32_t len, const SmallTwiddles &t) {
  for (int32_t base = 0; base < len; base += 32) {
    V r[8];
    loadBlocks(x + base, r);
    two(r[0], r[1]), two(r[2], r[3]), two(r[4], r[5]), two(r[6], r[7]);
    dit(r[0], r[2], t.of4[0]), dit(r[1], r[3], t.of4[1]), dit(r[4], r[6], t.of4[0]), dit(r[5], r[7], t.of4[1]);
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) dit(r[j], r[j + 4], t.of8[j]);
    storeBlocks(x + base, r);
  }
}

// The transform's constants: its length, table, table stride and the inverse flag.
struct Plan {
  int32_t n;
  const double *table;
  int32_t step, quarter;
  bool inverse;
  W512_INLINE W tw(int32_t k, int32_t stride) const { return twiddles(table, k, stride, quarter, inverse); }
};

// DIF stages of span S and S/2 (table strides f, 2f) over len elements, S / 4 >= 4.
void difPair(creal_T *x, int32_t len, int32_t S, int32_t f, const Plan &p) {
  const int32_t q = S / 4;
  for (int32_t k = 0; k < q; k += 4) {
    const W w1a = p.tw(k, f), w1b = p.tw(k + q, f), w2 = p.tw(k, 2 * f);
    for (creal_T *b = x + k; b < x + len; b += S) {
      V a0 = load(b), a1 = load(b + q), a2 = load(b + 2 * q), a3 = load(b + 3 * q);
      dif(a0, a2, w1a), dif(a1, a3, w1b);
      dif(a0, a1, w2), dif(a2, a3, w2);
      store(b, a0), store(b + q, a1), store(b + 2 * q, a2), store(b + 3 * q, a3);
    }
  }
}

// DIF stages of span S, S/2 and S/4 (table strides f, 2f, 4f) over len elements, S / 8 >= 4.
void difTriple(creal_T *x, int32_t len, int32_t S, int32_t f, const Plan &p) {
  const int32_t e = S / 8;
  for (int32_t k = 0; k < e; k += 4) {
    const W w1[4] = {p.tw(k, f), p.tw(k + e, f), p.tw(k + 2 * e, f), p.tw(k + 3 * e, f)};
    const W w2a = p.tw(k, 2 * f), w2b = p.tw(k + e, 2 * f), w3 = p.tw(k, 4 * f);
    for (creal_T *b = x + k; b < x + len; b += S) {
      V a[8];
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) a[j] = load(b + j * e);
#pragma GCC unroll 8
      for (int j = 0; j < 4; ++j) dif(a[j], a[j + 4], w1[j]);
      dif(a[0], a[2], w2a), dif(a[1], a[3], w2b), dif(a[4], a[6], w2a), dif(a[5], a[7], w2b);
      dif(a[0], a[1], w3), dif(a[2], a[3], w3), dif(a[4], a[5], w3), dif(a[6], a[7], w3);
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) store(b + j * e, a[j]);
    }
  }
}

// DIT stages on groups of 2f and 4f elements (table strides s, s/2) over len elements, f >= 4.
void ditPair(creal_T *x, int32_t len, int32_t f, int32_t s, const Plan &p) {
  for (int32_t k = 0; k < f; k += 4) {
    const W w1 = p.tw(k, s), w2a = p.tw(k, s / 2), w2b = p.tw(k + f, s / 2);
    for (creal_T *b = x + k; b < x + len; b += 4 * f) {
      V a0 = load(b), a1 = load(b + f), a2 = load(b + 2 * f), a3 = load(b + 3 * f);
      dit(a0, a1, w1), dit(a2, a3, w1);
      dit(a0, a2, w2a), dit(a1, a3, w2b);
      store(b, a0), store(b + f, a1), store(b + 2 * f, a2), store(b + 3 * f, a3);
    }
  }
}

// DIT stages on groups of 2f, 4f and 8f elements (table strides s, s/2, s/4), f >= 4.
void ditTriple(creal_T *x, int32_t len, int32_t f, int32_t s, const Plan &p) {
  for (int32_t k = 0; k < f; k += 4) {
    const W w1 = p.tw(k, s), w2a = p.tw(k, s / 2), w2b = p.tw(k + f, s / 2);
    const W w3[4] = {p.tw(k, s / 4), p.tw(k + f, s / 4), p.tw(k + 2 * f, s / 4), p.tw(k + 3 * f, s / 4)};
    for (creal_T *b = x + k; b < x + len; b += 8 * f) {
      V a[8];
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) a[j] = load(b + j * f);
      dit(a[0], a[1], w1), dit(a[2], a[3], w1), dit(a[4], a[5], w1), dit(a[6], a[7], w1);
      dit(a[0], a[2], w2a), dit(a[1], a[3], w2b), dit(a[4], a[6], w2a), dit(a[5], a[7], w2b);
#pragma GCC unroll 8
      for (int j = 0; j < 4; ++j) dit(a[j], a[j + 4], w3[j]);
#pragma GCC unroll 8
      for (int j = 0; j < 8; ++j) store(b + j * f, a[j]);
    }
  }
}

// Passes of three stages, or two where two or four stages remain.
W512_INLINE bool takePair(int32_t stagesLeft) { return stagesLeft == 2 || stagesLeft == 4; }

int32_t log2Of(int32_t v) {
  int32_t b = 0;
  while ((int32_t(1) << b) < v) ++b;
  return b;
}

// DIF stages of span `from` down to `to` (both powers of two, to >= 16) over len elements: the
// passes of ditStages in reverse order, so that the pairs (fewer twiddle vectors to form) take
// the largest spans, whose twiddle vectors serve the fewest groups.
void difStages(creal_T *x, int32_t len, int32_t from, int32_t to, const Plan &p) {
  int32_t left = log2Of(from) - log2Of(to) + 1;
  int32_t pairs = left % 3 == 1 ? 2 : left % 3 == 2 ? 1 : 0;
  for (int32_t S = from; left > 0;) {
    const int32_t f = p.step * (p.n / S);
    if (pairs > 0) {
      --pairs;
      difPair(x, len, S, f, p);
      S /= 4, left -= 2;
    } else {
      difTriple(x, len, S, f, p);
      S /= 8, left -= 3;
    }
  }
}

// DIT stages on groups of 2f for f = from up to to (powers of two, from >= 4) over len elements.
void ditStages(creal_T *x, int32_t len, int32_t from, int32_t to, const Plan &p) {
  int32_t left = log2Of(to) - log2Of(from) + 1;
  for (int32_t f = from; left > 0;) {
    const int32_t s = p.step * (p.n / (2 * f));
    if (takePair(left)) {
      ditPair(x, len, f, s, p);
      f *= 4, left -= 2;
    } else {
      ditTriple(x, len, f, s, p);
      f *= 8, left -= 3;
    }
  }
}

// Elements per cache block: the whole channel up to 1024, else 1024 or 2048 (32 KiB), whichever
// leaves an even number of stages beyond the blocks, so that those run as pairs (four streams,
// where three stages would take eight whose strides meet in the same cache sets).
int32_t blockOf(int32_t n) {
  if (n <= 1024) return n;
  return log2Of(n / 1024) % 2 == 0 ? 1024 : 2048;
}

// Two stages a pass.
void difStagePairs(creal_T *x, int32_t len, int32_t from, int32_t to, const Plan &p) {
  for (int32_t S = from; S >= 2 * to; S /= 4) difPair(x, len, S, p.step * (p.n / S), p);
}
void ditStagePairs(creal_T *x, int32_t len, int32_t from, int32_t to, const Plan &p) {
  for (int32_t f = from; 2 * f <= to; f *= 4) ditPair(x, len, f, p.step * (p.n / (2 * f)), p);
}

}  // namespace

void difChannel(creal_T *x, int32_t n, const double *table, int32_t step, bool inverse) {
  const Plan p{n, table, step, step * (n / 4), inverse};
  const int32_t block = blockOf(n);
  if (n > block) difStagePairs(x, n, n, 2 * block, p);
  const SmallTwiddles t = smallTwiddles(n, table, step, p.quarter, inverse);
  for (int32_t b = 0; b < n; b += block) {
    difStages(x + b, block, block, 16, p);
    difLastThree(x + b, block, t);
  }
}

void ditChannel(creal_T *x, int32_t n, const double *table, int32_t step, bool inverse) {
  const Plan p{n, table, step, step * (n / 4), inverse};
  const int32_t block = blockOf(n);
  const SmallTwiddles t = smallTwiddles(n, table, step, p.quarter, inverse);
  for (int32_t b = 0; b < n; b += block) {
    ditFirstThree(x + b, block, t);
    ditStages(x + b, block, 8, block / 2, p);
  }
  if (n > block) ditStagePairs(x, n, block, n / 2, p);
}

}  // namespace correlation_fft::w512

#undef W512_INLINE

#pragma GCC pop_options
