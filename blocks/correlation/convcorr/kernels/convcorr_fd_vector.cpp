// The frequency-domain steps of double precision on the 512-bit unit: packing a column into the
// complex work buffer, the bin-by-bin product and the scaled output. Each lane computes what the
// plain loop of convcorr_fd_kernels.cpp computes, with the same operands in the same order.
#include "convcorr_fd_vector.h"

#include <immintrin.h>

#include "convcorr_td_kernels.h"
#include "simd/vector_unit.h"

namespace convcorr {

namespace {

bool useUnit() {
  return simd::hasVectorUnit(simd::VectorUnit::Bits512) && vectorUnitChoice() >= 2;
}

}  // namespace

#pragma GCC push_options
#pragma GCC target("avx2,avx512f,avx512dq")

namespace {

using V = __m512d;

inline V swapParts(V v) { return _mm512_maskz_permute_pd(0xFF, v, 0x55); }
inline V realsTwice(V v) { return _mm512_maskz_permute_pd(0xFF, v, 0x00); }
inline V imagsTwice(V v) { return _mm512_maskz_permute_pd(0xFF, v, 0xFF); }

void pack(const double *source, bool complex, int count, double *target, int n) {
  int i = 0;
  if (complex) {
    for (; i + 4 <= count; i += 4) _mm512_storeu_pd(target + 2 * i, _mm512_loadu_pd(source + 2 * i));
  } else {
    const __m512i lo = _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0), hi = _mm512_set_epi64(15, 7, 14, 6, 13, 5, 12, 4);
    const V zero = _mm512_setzero_pd();
    for (; i + 8 <= count; i += 8) {
      const V s = _mm512_loadu_pd(source + i);
      _mm512_storeu_pd(target + 2 * i, _mm512_permutex2var_pd(s, lo, zero));
      _mm512_storeu_pd(target + 2 * i + 8, _mm512_permutex2var_pd(s, hi, zero));
    }
  }
  for (; i < count; ++i) {
    target[2 * i] = source[complex ? 2 * i : i];
    target[2 * i + 1] = complex ? source[2 * i + 1] : 0.0;
  }
  for (; i < n && i % 4; ++i) target[2 * i] = target[2 * i + 1] = 0.0;
  for (; i + 4 <= n; i += 4) _mm512_storeu_pd(target + 2 * i, _mm512_setzero_pd());
  for (; i < n; ++i) target[2 * i] = target[2 * i + 1] = 0.0;
}

void multiply(double *target, const double *a, const double *b, int n, bool plain) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const V va = _mm512_loadu_pd(a + 2 * i), vb = _mm512_loadu_pd(b + 2 * i);
    if (plain) {
      // (ar br - ai bi, ar bi + ai br)
      const V t1 = _mm512_mul_pd(realsTwice(va), vb), t2 = _mm512_mul_pd(imagsTwice(va), swapParts(vb));
      _mm512_storeu_pd(target + 2 * i, _mm512_mask_sub_pd(_mm512_add_pd(t1, t2), 0x55, t1, t2));
    } else {
      // (ar br + ai bi, ai br - ar bi)
      const V t1 = _mm512_mul_pd(va, realsTwice(vb)), t2 = _mm512_mul_pd(swapParts(va), imagsTwice(vb));
      _mm512_storeu_pd(target + 2 * i, _mm512_mask_sub_pd(_mm512_add_pd(t1, t2), 0xAA, t1, t2));
    }
  }
  for (; i < n; ++i) {
    const double ar = a[2 * i], ai = a[2 * i + 1], br = b[2 * i], bi = b[2 * i + 1];
    target[2 * i] = plain ? ar * br - ai * bi : ar * br + ai * bi;
    target[2 * i + 1] = plain ? ar * bi + ai * br : ai * br - ar * bi;
  }
}

void scaledBins(const double *p, int count, double scale, bool complex, double *y) {
  const V s = _mm512_set1_pd(scale);
  int k = 0;
  if (complex) {
    for (; k + 4 <= count; k += 4) _mm512_storeu_pd(y + 2 * k, _mm512_mul_pd(s, _mm512_loadu_pd(p + 2 * k)));
    for (; k < count; ++k) y[2 * k] = scale * p[2 * k], y[2 * k + 1] = scale * p[2 * k + 1];
  } else {
    const __m512i evens = _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0);
    for (; k + 8 <= count; k += 8)
      _mm512_storeu_pd(y + k, _mm512_mul_pd(s, _mm512_permutex2var_pd(_mm512_loadu_pd(p + 2 * k), evens,
                                                                      _mm512_loadu_pd(p + 2 * k + 8))));
    for (; k < count; ++k) y[k] = scale * p[2 * k];
  }
}

}  // namespace

#pragma GCC pop_options

bool packVector(const double *source, bool complex, int count, double *target, int n) {
  if (!useUnit()) return false;
  pack(source, complex, count, target, n);
  return true;
}

bool multiplySpectraVector(double *target, const double *a, const double *b, int n, bool plain) {
  if (!useUnit()) return false;
  multiply(target, a, b, n, plain);
  return true;
}

bool scaledBinsVector(const double *p, int count, double scale, bool complex, double *y) {
  if (!useUnit()) return false;
  scaledBins(p, count, scale, complex, y);
  return true;
}

}  // namespace convcorr
