#include "acf_vector.h"

#include <immintrin.h>

#include <atomic>

#include <correlation_fft/bit_reverse.h>
#include "simd/vector_unit.h"

namespace autocorr::kernels {

namespace {

using correlation_fft::creal_T;

std::atomic<bool> &vectorStepsEnabled() {
  static std::atomic<bool> enabled{true};
  return enabled;
}

bool haveUnit() {
  return simd::hasVectorUnit(simd::VectorUnit::Bits512) && vectorStepsEnabled().load(std::memory_order_relaxed);
}

}  // namespace

void setVectorStepsEnabled(bool enabled) { vectorStepsEnabled().store(enabled, std::memory_order_relaxed); }

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512dq")

namespace {

using V = __m512d;

inline V swapParts(V v) { return _mm512_maskz_permute_pd(0xFF, v, 0x55); }
inline V conj(V v) { return _mm512_mask_xor_pd(v, 0xAA, v, _mm512_set1_pd(-0.0)); }

// Positions p0 + 2i and their mirrors q0 - 2i (i < 4) of one octave, q0 = p0m + 7 for the mirror
// block p0m: the plain loop's arithmetic, returning top (into 2p) and m (into 2p + 1).
inline void recoverFour(V a, V b, const double *table, int32_t w4, const int32_t k[4], V &top, V &m) {
  const V half = _mm512_set1_pd(0.5);
  // (evenRe, evenIm) = ((a.re + b.re) 0.5, (a.im - b.im) 0.5)
  const V even = _mm512_mul_pd(_mm512_mask_sub_pd(_mm512_add_pd(a, b), 0xAA, a, b), half);
  // (oddRe, oddIm) = ((a.im + b.im) 0.5, (b.re - a.re) 0.5)
  const V as = swapParts(a), bs = swapParts(b);
  const V odd = _mm512_mul_pd(_mm512_mask_sub_pd(_mm512_add_pd(as, bs), 0xAA, bs, as), half);
  const V wr = _mm512_set_pd(table[k[3]], table[k[3]], table[k[2]], table[k[2]], table[k[1]], table[k[1]],
                             table[k[0]], table[k[0]]);
  const V wi = _mm512_set_pd(-table[w4 - k[3]], -table[w4 - k[3]], -table[w4 - k[2]], -table[w4 - k[2]],
                             -table[w4 - k[1]], -table[w4 - k[1]], -table[w4 - k[0]], -table[w4 - k[0]]);
  // (pr, pi) = (wr oddRe - wi oddIm, wr oddIm + wi oddRe)
  const V x1 = _mm512_mul_pd(wr, odd), x2 = _mm512_mul_pd(wi, swapParts(odd));
  const V p = _mm512_mask_sub_pd(_mm512_add_pd(x1, x2), 0x55, x1, x2);
  top = _mm512_add_pd(even, p);
  m = _mm512_sub_pd(even, p);
}

// The 16 elements from 2 p0: (top_j, m_j, conj m'_(3-j), conj top'_(3-j)) for j < 4, where the
// primed values are the mirror block's.
inline void storeRegion(creal_T *at, V top, V m, V topMirror, V mMirror) {
  const V u0 = _mm512_permutex2var_pd(top, _mm512_set_epi64(11, 10, 3, 2, 9, 8, 1, 0), m);
  const V u1 = _mm512_permutex2var_pd(top, _mm512_set_epi64(15, 14, 7, 6, 13, 12, 5, 4), m);
  const V cm = conj(mMirror), ct = conj(topMirror);
  const V v0 = _mm512_permutex2var_pd(cm, _mm512_set_epi64(13, 12, 5, 4, 15, 14, 7, 6), ct);
  const V v1 = _mm512_permutex2var_pd(cm, _mm512_set_epi64(9, 8, 1, 0, 11, 10, 3, 2), ct);
  double *d = &at->re;
  _mm512_storeu_pd(d, _mm512_maskz_shuffle_f64x2(0xFF, u0, v0, 0x44));
  _mm512_storeu_pd(d + 8, _mm512_maskz_shuffle_f64x2(0xFF, u0, v0, 0xEE));
  _mm512_storeu_pd(d + 16, _mm512_maskz_shuffle_f64x2(0xFF, u1, v1, 0x44));
  _mm512_storeu_pd(d + 24, _mm512_maskz_shuffle_f64x2(0xFF, u1, v1, 0xEE));
}

void recoverOctaves(creal_T *y, int32_t n, const double *table, int32_t step) {
  const int32_t w4 = (n / 4) * step;
  int bits = 0;
  while ((int32_t(1) << bits) < n / 2) ++bits;
  const int32_t h = n / 8;  // bitrev of 2 over n/2; bitrev of 4 is h/2
  const int32_t offsets[4] = {0, h, h / 2, h + h / 2};
  for (int32_t lo = n / 4; lo >= 16; lo /= 2) {
    // Blocks of 8 positions from lo, block i with its mirror lo/8 - 1 - i.
    for (int32_t i = 0, j = lo / 8 - 1; i < j; ++i, --j) {
      const int32_t p0 = lo + 8 * i, p0m = lo + 8 * j;
      const double *base = &y[p0].re, *mirror = &y[p0m].re;
      const V a1 = _mm512_loadu_pd(base), a2 = _mm512_loadu_pd(base + 8);
      const V b1 = _mm512_loadu_pd(mirror), b2 = _mm512_loadu_pd(mirror + 8);
      int32_t k[4], km[4];
      const int32_t ix = int32_t(correlation_fft::reverseBits(uint32_t(p0), bits)),
                    ixm = int32_t(correlation_fft::reverseBits(uint32_t(p0m), bits));
      for (int t = 0; t < 4; ++t) k[t] = (ix + offsets[t]) * step, km[t] = (ixm + offsets[t]) * step;
      V top, m, topM, mM;
      // a: positions p0, p0+2, p0+4, p0+6; b: their mirrors p0m+7, p0m+5, p0m+3, p0m+1.
      recoverFour(_mm512_maskz_shuffle_f64x2(0xFF, a1, a2, 0x88), _mm512_maskz_shuffle_f64x2(0xFF, b2, b1, 0x77),
                  table, w4, k, top, m);
      recoverFour(_mm512_maskz_shuffle_f64x2(0xFF, b1, b2, 0x88), _mm512_maskz_shuffle_f64x2(0xFF, a2, a1, 0x77),
                  table, w4, km, topM, mM);
      storeRegion(y + 2 * p0, top, m, topM, mM);
      storeRegion(y + 2 * p0m, topM, mM, top, m);
    }
  }
}

void squaredMagnitudes(creal_T *buf, int64_t count) {
  double *d = &buf->re;
  int64_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const V v = _mm512_loadu_pd(d + 2 * i);
    const V sq = _mm512_mul_pd(v, v);
    // re^2 + im^2 in the real lanes (addition commutes bit for bit), +0 in the imaginary ones.
    _mm512_storeu_pd(d + 2 * i, _mm512_maskz_add_pd(0x55, sq, swapParts(sq)));
  }
  for (; i < count; ++i) {
    const creal_T v = buf[i];
    buf[i] = {v.re * v.re + v.im * v.im, 0.0};
  }
}

void scaledRealParts(const creal_T *z, double g, double *out, int32_t count) {
  const double *d = &z->re;
  const V gv = _mm512_set1_pd(g);
  const __m512i evens = _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0);
  int32_t l = 0;
  for (; l + 8 <= count; l += 8) {
    const V re = _mm512_permutex2var_pd(_mm512_loadu_pd(d + 2 * l), evens, _mm512_loadu_pd(d + 2 * l + 8));
    _mm512_storeu_pd(out + l, _mm512_mul_pd(gv, re));
  }
  for (; l < count; ++l) out[l] = g * z[l].re;
}

}  // namespace

#pragma GCC pop_options

bool recoverOctavesVector(creal_T *y, int32_t n, const double *table, int32_t step) {
  if (!haveUnit() || n < 64) return false;
  recoverOctaves(y, n, table, step);
  return true;
}

bool squaredMagnitudesVector(creal_T *buf, int64_t count) {
  if (!haveUnit()) return false;
  squaredMagnitudes(buf, count);
  return true;
}

bool scaledRealPartsVector(const creal_T *z, double g, double *out, int32_t count) {
  if (!haveUnit()) return false;
  scaledRealParts(z, g, out, count);
  return true;
}

}  // namespace autocorr::kernels
