// The radix-2 table FFTs. Each stage's butterflies are independent of one another, so they are
// visited group by group over contiguous memory; every butterfly's arithmetic is the one fixed
// formula (no fused operations), so neither the visiting order nor the vector unit changes a bit
// of the result. On processors with 256-bit vectors the butterflies of a stage run two (double)
// or four (single) at a time; with 512-bit vectors double-precision channels of 32 elements or
// more take the schedule of fft_r2_w512.cpp.
#include "correlation_fft/fft_r2_kernels.h"

#include "fft_r2_w512.h"

#include <immintrin.h>

#include <atomic>
#include <type_traits>

#include "simd/vector_unit.h"

namespace correlation_fft {

namespace {

template <class C>
struct RealOf;
template <>
struct RealOf<creal_T> {
  using type = double;
};
template <>
struct RealOf<creal32_T> {
  using type = float;
};

std::atomic<int> &vectorLimit() {
  static std::atomic<int> limit{2};
  return limit;
}

// 0 the base instruction set, 1 256-bit vectors, 2 also 512-bit vectors (double precision).
int vectorUnit() {
  const int limit = vectorLimit().load(std::memory_order_relaxed);
  return static_cast<int>(simd::vectorUnitWithin(static_cast<simd::VectorUnit>(limit)));
}

// The two-point stage of both directions: (a, b) -> (a + b, a - b) on neighbours.
template <class C>
inline void twoPointStage(C *x, int32_t n) {
  for (int32_t p = 0; p + 1 < n; p += 2) {
    const C a = x[p];
    const C b = x[p + 1];
    x[p] = {a.re + b.re, a.im + b.im};
    x[p + 1] = {a.re - b.re, a.im - b.im};
  }
}

// One DIF butterfly: top = a + b, bottom = (a - b) W with W = (c, d).
template <class C, class T>
inline void difButterfly(C &top, C &bottom, T c, T d) {
  const C a = top;
  const C b = bottom;
  top = {a.re + b.re, a.im + b.im};
  const T tr = a.re - b.re;
  const T ti = a.im - b.im;
  bottom = {tr * c - ti * d, ti * c + tr * d};
}

// One DIT butterfly: v = bottom W, then bottom = top - v, top = top + v.
template <class C, class T>
inline void ditButterfly(C &top, C &bottom, T c, T d) {
  const C b = bottom;
  const T vr = b.re * c - b.im * d;
  const T vi = b.im * c + b.re * d;
  const C a = top;
  bottom = {a.re - vr, a.im - vi};
  top = {a.re + vr, a.im + vi};
}

// Butterflies k0 .. h-1 of one DIF group (table stride f) and of one DIT group (stride s).
template <class C, class T>
inline void difGroupScalar(C *top, C *bottom, int32_t k0, int32_t h, const T *table, int32_t f, int32_t quarter,
                           bool inverse) {
  for (int32_t k = k0; k < h; ++k)
    difButterfly(top[k], bottom[k], table[k * f], inverse ? -table[k * f + quarter] : table[k * f + quarter]);
}
template <class C, class T>
inline void ditGroupScalar(C *top, C *bottom, int32_t k0, int32_t h, const T *table, int32_t s, int32_t quarter,
                           bool inverse) {
  for (int32_t k = k0; k < h; ++k)
    ditButterfly(top[k], bottom[k], table[k * s], inverse ? -table[k * s + quarter] : table[k * s + quarter]);
}

#pragma GCC push_options
#pragma GCC target("avx2")

// (r c - i d, i c + r d) for every complex lane: the products, then one subtraction (even lanes)
// or addition (odd lanes), as the scalar formula.
inline __m256d rotate(__m256d t, __m256d c, __m256d d) {
  return _mm256_addsub_pd(_mm256_mul_pd(t, c), _mm256_mul_pd(_mm256_permute_pd(t, 0x5), d));
}
inline __m256 rotate(__m256 t, __m256 c, __m256 d) {
  return _mm256_addsub_ps(_mm256_mul_ps(t, c), _mm256_mul_ps(_mm256_permute_ps(t, 0xB1), d));
}

struct TwiddlesD {
  __m256d c, d;
};
// Entries k*f and (k+1)*f from `at`, each twice: (t0, t0, t1, t1). Strides 1 and 2 load whole
// vectors; others read the two entries.
inline __m256d pairOf(const double *at, int32_t k, int32_t f) {
  if (f == 1) return _mm256_permute4x64_pd(_mm256_castpd128_pd256(_mm_loadu_pd(at + k)), 0x50);
  if (f == 2) return _mm256_permute4x64_pd(_mm256_loadu_pd(at + 2 * k), 0xA0);
  const double t0 = at[k * f], t1 = at[(k + 1) * f];
  return _mm256_set_pd(t1, t1, t0, t0);
}
inline TwiddlesD twiddles(const double *table, int32_t k, int32_t f, int32_t quarter, bool inverse) {
  const __m256d c = pairOf(table, k, f);
  const __m256d d = pairOf(table + quarter, k, f);
  return {c, inverse ? _mm256_xor_pd(d, _mm256_set1_pd(-0.0)) : d};
}
struct TwiddlesS {
  __m256 c, d;
};
// Entries k*f .. (k+3)*f from `at`, each twice.
inline __m256 quadOf(const float *at, int32_t k, int32_t f) {
  if (f == 1)
    return _mm256_permutevar8x32_ps(_mm256_castps128_ps256(_mm_loadu_ps(at + k)), _mm256_set_epi32(3, 3, 2, 2, 1, 1, 0, 0));
  if (f == 2) return _mm256_permutevar8x32_ps(_mm256_loadu_ps(at + 2 * k), _mm256_set_epi32(6, 6, 4, 4, 2, 2, 0, 0));
  const float t0 = at[k * f], t1 = at[(k + 1) * f], t2 = at[(k + 2) * f], t3 = at[(k + 3) * f];
  return _mm256_set_ps(t3, t3, t2, t2, t1, t1, t0, t0);
}
inline TwiddlesS twiddles(const float *table, int32_t k, int32_t f, int32_t quarter, bool inverse) {
  const __m256 c = quadOf(table, k, f);
  const __m256 d = quadOf(table + quarter, k, f);
  return {c, inverse ? _mm256_xor_ps(d, _mm256_set1_ps(-0.0f)) : d};
}

void difGroupAvx2(creal_T *top, creal_T *bottom, int32_t h, const double *table, int32_t f, int32_t quarter,
                  bool inverse) {
  int32_t k = 0;
  for (; k + 2 <= h; k += 2) {
    const TwiddlesD w = twiddles(table, k, f, quarter, inverse);
    double *pt = &top[k].re, *pb = &bottom[k].re;
    const __m256d a = _mm256_loadu_pd(pt), b = _mm256_loadu_pd(pb);
    _mm256_storeu_pd(pt, _mm256_add_pd(a, b));
    _mm256_storeu_pd(pb, rotate(_mm256_sub_pd(a, b), w.c, w.d));
  }
  difGroupScalar(top, bottom, k, h, table, f, quarter, inverse);
}
void difGroupAvx2(creal32_T *top, creal32_T *bottom, int32_t h, const float *table, int32_t f, int32_t quarter,
                  bool inverse) {
  int32_t k = 0;
  for (; k + 4 <= h; k += 4) {
    const TwiddlesS w = twiddles(table, k, f, quarter, inverse);
    float *pt = &top[k].re, *pb = &bottom[k].re;
    const __m256 a = _mm256_loadu_ps(pt), b = _mm256_loadu_ps(pb);
    _mm256_storeu_ps(pt, _mm256_add_ps(a, b));
    _mm256_storeu_ps(pb, rotate(_mm256_sub_ps(a, b), w.c, w.d));
  }
  difGroupScalar(top, bottom, k, h, table, f, quarter, inverse);
}
void ditGroupAvx2(creal_T *top, creal_T *bottom, int32_t h, const double *table, int32_t s, int32_t quarter,
                  bool inverse) {
  int32_t k = 0;
  for (; k + 2 <= h; k += 2) {
    const TwiddlesD w = twiddles(table, k, s, quarter, inverse);
    double *pt = &top[k].re, *pb = &bottom[k].re;
    const __m256d v = rotate(_mm256_loadu_pd(pb), w.c, w.d);
    const __m256d a = _mm256_loadu_pd(pt);
    _mm256_storeu_pd(pb, _mm256_sub_pd(a, v));
    _mm256_storeu_pd(pt, _mm256_add_pd(a, v));
  }
  ditGroupScalar(top, bottom, k, h, table, s, quarter, inverse);
}
void ditGroupAvx2(creal32_T *top, creal32_T *bottom, int32_t h, const float *table, int32_t s, int32_t quarter,
                  bool inverse) {
  int32_t k = 0;
  for (; k + 4 <= h; k += 4) {
    const TwiddlesS w = twiddles(table, k, s, quarter, inverse);
    float *pt = &top[k].re, *pb = &bottom[k].re;
    const __m256 v = rotate(_mm256_loadu_ps(pb), w.c, w.d);
    const __m256 a = _mm256_loadu_ps(pt);
    _mm256_storeu_ps(pb, _mm256_sub_ps(a, v));
    _mm256_storeu_ps(pt, _mm256_add_ps(a, v));
  }
  ditGroupScalar(top, bottom, k, h, table, s, quarter, inverse);
}

// A whole stage. Where the groups outnumber the butterflies of a group, the twiddle vector of a
// position serves every group before moving on; otherwise the groups are visited in turn.
template <class C, class T>
void difStageAvx2(C *x, int32_t n, int32_t span, const T *table, int32_t f, int32_t quarter, bool inverse) {
  constexpr int32_t lanes = 32 / sizeof(C);
  const int32_t h = span / 2;
  if (h < lanes || n / span < h) {
    for (int32_t g = 0; g < n; g += span) difGroupAvx2(x + g, x + g + h, h, table, f, quarter, inverse);
    return;
  }
  for (int32_t k = 0; k < h; k += lanes) {
    const auto w = twiddles(table, k, f, quarter, inverse);
    for (int32_t g = 0; g < n; g += span) {
      T *pt = &x[g + k].re, *pb = &x[g + k + h].re;
      if constexpr (lanes == 2) {
        const __m256d a = _mm256_loadu_pd(pt), b = _mm256_loadu_pd(pb);
        _mm256_storeu_pd(pt, _mm256_add_pd(a, b));
        _mm256_storeu_pd(pb, rotate(_mm256_sub_pd(a, b), w.c, w.d));
      } else {
        const __m256 a = _mm256_loadu_ps(pt), b = _mm256_loadu_ps(pb);
        _mm256_storeu_ps(pt, _mm256_add_ps(a, b));
        _mm256_storeu_ps(pb, rotate(_mm256_sub_ps(a, b), w.c, w.d));
      }
    }
  }
}

template <class C, class T>
void ditStageAvx2(C *x, int32_t groups, int32_t f, const T *table, int32_t s, int32_t quarter, bool inverse) {
  constexpr int32_t lanes = 32 / sizeof(C);
  if (f < lanes || groups < f) {
    for (int32_t q = 0; q < groups; ++q) {
      C *top = x + 2 * f * q;
      ditGroupAvx2(top, top + f, f, table, s, quarter, inverse);
    }
    return;
  }
  for (int32_t k = 0; k < f; k += lanes) {
    const auto w = twiddles(table, k, s, quarter, inverse);
    for (int32_t q = 0; q < groups; ++q) {
      T *pt = &x[2 * f * q + k].re, *pb = &x[2 * f * q + k + f].re;
      if constexpr (lanes == 2) {
        const __m256d v = rotate(_mm256_loadu_pd(pb), w.c, w.d);
        const __m256d a = _mm256_loadu_pd(pt);
        _mm256_storeu_pd(pb, _mm256_sub_pd(a, v));
        _mm256_storeu_pd(pt, _mm256_add_pd(a, v));
      } else {
        const __m256 v = rotate(_mm256_loadu_ps(pb), w.c, w.d);
        const __m256 a = _mm256_loadu_ps(pt);
        _mm256_storeu_ps(pb, _mm256_sub_ps(a, v));
        _mm256_storeu_ps(pt, _mm256_add_ps(a, v));
      }
    }
  }
}

// Vector loads, stores, sums and differences of either precision.
inline __m256d vload(const double *p) { return _mm256_loadu_pd(p); }
inline __m256 vload(const float *p) { return _mm256_loadu_ps(p); }
inline void vstore(double *p, __m256d v) { _mm256_storeu_pd(p, v); }
inline void vstore(float *p, __m256 v) { _mm256_storeu_ps(p, v); }
inline __m256d vadd(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
inline __m256 vadd(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m256d vsub(__m256d a, __m256d b) { return _mm256_sub_pd(a, b); }
inline __m256 vsub(__m256 a, __m256 b) { return _mm256_sub_ps(a, b); }

// Two DIT stages in one pass: f (table stride s) and 2f (stride s / 2), over blocks of 4f
// elements. Each element passes through both butterflies while in registers; every butterfly is
// the one of its stage, in the stage order.
template <class C, class T>
void ditStagePairAvx2(C *x, int32_t len, int32_t f, const T *table, int32_t s, int32_t quarter, bool inverse) {
  constexpr int32_t lanes = 32 / sizeof(C);
  for (int32_t k = 0; k < f; k += lanes) {
    const auto w1 = twiddles(table, k, s, quarter, inverse);
    const auto w2a = twiddles(table, k, s / 2, quarter, inverse);
    const auto w2b = twiddles(table, k + f, s / 2, quarter, inverse);
    for (int32_t base = 0; base < len; base += 4 * f) {
      T *p0 = &x[base + k].re, *p1 = &x[base + k + f].re, *p2 = &x[base + k + 2 * f].re,
        *p3 = &x[base + k + 3 * f].re;
      auto a0 = vload(p0), a1 = vload(p1), a2 = vload(p2), a3 = vload(p3);
      auto v = rotate(a1, w1.c, w1.d);
      a1 = vsub(a0, v);
      a0 = vadd(a0, v);
      v = rotate(a3, w1.c, w1.d);
      a3 = vsub(a2, v);
      a2 = vadd(a2, v);
      v = rotate(a2, w2a.c, w2a.d);
      vstore(p2, vsub(a0, v));
      vstore(p0, vadd(a0, v));
      v = rotate(a3, w2b.c, w2b.d);
      vstore(p3, vsub(a1, v));
      vstore(p1, vadd(a1, v));
    }
  }
}

// Two DIF stages in one pass: span S (table stride f) and S / 2 (stride 2 f), over blocks of S.
template <class C, class T>
void difStagePairAvx2(C *x, int32_t len, int32_t span, const T *table, int32_t f, int32_t quarter, bool inverse) {
  constexpr int32_t lanes = 32 / sizeof(C);
  const int32_t q = span / 4;
  for (int32_t k = 0; k < q; k += lanes) {
    const auto w1a = twiddles(table, k, f, quarter, inverse);
    const auto w1b = twiddles(table, k + q, f, quarter, inverse);
    const auto w2 = twiddles(table, k, 2 * f, quarter, inverse);
    for (int32_t base = 0; base < len; base += span) {
      T *p0 = &x[base + k].re, *p1 = &x[base + k + q].re, *p2 = &x[base + k + 2 * q].re,
        *p3 = &x[base + k + 3 * q].re;
      const auto a0 = vload(p0), a1 = vload(p1), a2 = vload(p2), a3 = vload(p3);
      const auto s0 = vadd(a0, a2), d0 = rotate(vsub(a0, a2), w1a.c, w1a.d);
      const auto s1 = vadd(a1, a3), d1 = rotate(vsub(a1, a3), w1b.c, w1b.d);
      vstore(p0, vadd(s0, s1));
      vstore(p1, rotate(vsub(s0, s1), w2.c, w2.d));
      vstore(p2, vadd(d0, d1));
      vstore(p3, rotate(vsub(d0, d1), w2.c, w2.d));
    }
  }
}

#pragma GCC pop_options

// Stages whose butterflies stay within blocks of this many elements run block by block, so that a
// block passes through all of them while it sits in the first-level cache.
constexpr int32_t kBlockElements = 1024;

// One DIF stage of butterfly span `span` over len elements; f is its table stride.
template <class C, class T>
void difStage(C *x, int32_t len, int32_t span, const T *table, int32_t f, int32_t quarter, bool inverse,
              bool vector) {
  if (vector) return difStageAvx2(x, len, span, table, f, quarter, inverse);
  const int32_t h = span / 2;
  for (int32_t g = 0; g < len; g += span) difGroupScalar(x + g, x + g + h, 0, h, table, f, quarter, inverse);
}

// One DIT stage of groups groups of 2f elements; s is its table stride.
template <class C, class T>
void ditStage(C *x, int32_t groups, int32_t f, const T *table, int32_t s, int32_t quarter, bool inverse,
              bool vector) {
  if (vector) return ditStageAvx2(x, groups, f, table, s, quarter, inverse);
  for (int32_t q = 0; q < groups; ++q) {
    C *top = x + 2 * f * q;
    ditGroupScalar(top, top + f, 0, f, table, s, quarter, inverse);
  }
}

// Stages of span `span` (table stride f) down to 4 over len elements; on the vector unit two at a
// time where a quarter span holds a whole vector.
template <class C, class T>
void difStages(C *x, int32_t len, int32_t span, int32_t f, int32_t half, const T *table, int32_t quarter,
               bool inverse, int unit, int32_t lastSpan) {
  constexpr int32_t lanes = 32 / sizeof(C);
  const bool vector = unit > 0;
  while (f < half && span >= lastSpan) {
    if (vector && span / 4 >= lanes && 2 * f < half && span / 2 >= lastSpan) {
      difStagePairAvx2(x, len, span, table, f, quarter, inverse);
      span /= 4, f *= 4;
    } else {
      difStage(x, len, span, table, f, quarter, inverse, vector);
      span /= 2, f *= 2;
    }
  }
}

// Stages of span n, n/2, ..., 4 (table stride step, 2 step, ...), then the two-point stage.
template <class C>
void difChannel(C *x, int32_t n, const typename RealOf<C>::type *table, int32_t step, bool inverse, int unit) {
  const int32_t half = step * (n / 2);  // table index of half a period
  const int32_t quarter = half / 2;
  const int32_t block = n < kBlockElements ? n : kBlockElements;
  int32_t span = n, f = step;
  // The spans beyond a block over the whole channel, the rest block by block.
  for (int32_t s = n, g = step; s > block && g < half; s /= 2, g *= 2) span = s / 2, f = g * 2;
  if (span < n) difStages(x, n, n, step, half, table, quarter, inverse, unit, 2 * span);
  for (int32_t b = 0; b < n; b += block) {
    difStages(x + b, block, span, f, half, table, quarter, inverse, unit, 4);
    if (n > 1) twoPointStage(x + b, block);
  }
}

// Stages of 2f = 4 f0 ... up to 2 fEnd elements per group (table stride step n / 2f) over len
// elements; on the vector unit two at a time where f holds a whole vector.
template <class C, class T>
void ditStages(C *x, int32_t len, int32_t f, int32_t fEnd, int32_t n, int32_t step, const T *table, int32_t quarter,
               bool inverse, int unit) {
  constexpr int32_t lanes = 32 / sizeof(C);
  const bool vector = unit > 0;
  while (f <= fEnd) {
    if (vector && f >= lanes && 2 * f <= fEnd) {
      ditStagePairAvx2(x, len, f, table, step * (n / (2 * f)), quarter, inverse);
      f *= 4;
    } else {
      ditStage(x, len / (2 * f), f, table, step * (n / (2 * f)), quarter, inverse, vector);
      f *= 2;
    }
  }
}

// The two-point stage, then stages of 2f = 4, 8, ..., n elements per group.
template <class C>
void ditChannel(C *x, int32_t n, const typename RealOf<C>::type *table, int32_t step, bool inverse, int unit) {
  const int32_t half = step * (n / 2);
  const int32_t quarter = half / 2;
  const int32_t block = n < kBlockElements ? n : kBlockElements;
  for (int32_t b = 0; b < n; b += block) {
    if (n >= 2) twoPointStage(x + b, block);
    if (n > 3) ditStages(x + b, block, 2, block / 2, n, step, table, quarter, inverse, unit);
  }
  if (n > block) ditStages(x, n, block, n / 2, n, step, table, quarter, inverse, unit);
}

template <class C, class T>
void difAll(C *y, int32_t nChans, int32_t stride, int32_t n, const T *table, int32_t step, int32_t inverse) {
  const int unit = vectorUnit();
  if constexpr (std::is_same_v<C, creal_T>) {
    if (unit == 2 && n >= 32) {
      for (int32_t c = 0; c < nChans; ++c)
        w512::difChannel(y + static_cast<int64_t>(c) * stride, n, table, step, inverse != 0);
      return;
    }
  }
  for (int32_t c = 0; c < nChans; ++c)
    difChannel(y + static_cast<int64_t>(c) * stride, n, table, step, inverse != 0, unit);
}

template <class C, class T>
void ditAll(C *y, int32_t nChans, int32_t stride, int32_t n, const T *table, int32_t step, int32_t inverse) {
  const int unit = vectorUnit();
  if constexpr (std::is_same_v<C, creal_T>) {
    if (unit == 2 && n >= 32) {
      for (int32_t c = 0; c < nChans; ++c)
        w512::ditChannel(y + static_cast<int64_t>(c) * stride, n, table, step, inverse != 0);
      return;
    }
  }
  for (int32_t c = 0; c < nChans; ++c)
    ditChannel(y + static_cast<int64_t>(c) * stride, n, table, step, inverse != 0, unit);
}

}  // namespace

void fftR2DifTblsDouble(creal_T *y, int32_t nChans, int32_t stride, int32_t n, const double *table,
                        int32_t twiddleStep, int32_t isInverse) {
  difAll(y, nChans, stride, n, table, twiddleStep, isInverse);
}
void fftR2DifTblsSingle(creal32_T *y, int32_t nChans, int32_t stride, int32_t n, const float *table,
                        int32_t twiddleStep, int32_t isInverse) {
  difAll(y, nChans, stride, n, table, twiddleStep, isInverse);
}
void fftR2DitTblsDouble(creal_T *y, int32_t nChans, int32_t stride, int32_t n, const double *table,
                        int32_t twiddleStep, int32_t isInverse) {
  ditAll(y, nChans, stride, n, table, twiddleStep, isInverse);
}
void fftR2DitTblsSingle(creal32_T *y, int32_t nChans, int32_t stride, int32_t n, const float *table,
                        int32_t twiddleStep, int32_t isInverse) {
  ditAll(y, nChans, stride, n, table, twiddleStep, isInverse);
}

void fftR2SetVectorUnitEnabled(bool enabled) { fftR2SetVectorUnitLimit(enabled ? 2 : 0); }
void fftR2SetVectorUnitLimit(int level) { vectorLimit().store(level, std::memory_order_relaxed); }

}  // namespace correlation_fft
