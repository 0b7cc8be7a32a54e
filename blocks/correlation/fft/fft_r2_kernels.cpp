// The radix-2 table FFTs. Each stage's butterflies are independent of one another, so they are
// visited group by group (contiguous memory); every butterfly's arithmetic is the one fixed
// formula, so the result does not depend on the visiting order.
#include "correlation_fft/fft_r2_kernels.h"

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

template <class C>
void difChannel(C *x, int32_t n, const typename RealOf<C>::type *table, int32_t step, bool inverse) {
  using T = typename RealOf<C>::type;
  const int32_t half = step * (n / 2);  // table index of half a period
  const int32_t quarter = half / 2;
  int32_t span = n;
  for (int32_t f = step; f < half; f *= 2, span /= 2) {
    const int32_t h = span / 2;
    for (int32_t g = 0; g < n; g += span) {
      C *top = x + g;
      C *bottom = top + h;
      for (int32_t k = 0; k < h; ++k) {
        const T c = table[k * f];
        const T d = inverse ? -table[k * f + quarter] : table[k * f + quarter];
        const C a = top[k];
        const C b = bottom[k];
        top[k] = {a.re + b.re, a.im + b.im};
        const T tr = a.re - b.re;
        const T ti = a.im - b.im;
        bottom[k] = {tr * c - ti * d, ti * c + tr * d};
      }
    }
  }
  if (n > 1) twoPointStage(x, n);
}

template <class C>
void ditChannel(C *x, int32_t n, const typename RealOf<C>::type *table, int32_t step, bool inverse) {
  using T = typename RealOf<C>::type;
  if (n >= 2) twoPointStage(x, n);
  if (n <= 3) return;
  const int32_t half = step * (n / 2);
  const int32_t quarter = half / 2;
  int32_t groups = n / 4;
  int32_t stride = step * groups;
  for (int32_t f = 2;; f *= 2) {
    for (int32_t q = 0; q < groups; ++q) {
      C *top = x + 2 * f * q;
      C *bottom = top + f;
      for (int32_t k = 0; k * stride < half; ++k) {
        const T c = table[k * stride];
        const T d = inverse ? -table[k * stride + quarter] : table[k * stride + quarter];
        const C b = bottom[k];
        const T vr = b.re * c - b.im * d;
        const T vi = b.im * c + b.re * d;
        const C a = top[k];
        bottom[k] = {a.re - vr, a.im - vi};
        top[k] = {a.re + vr, a.im + vi};
      }
    }
    if (groups < 2) break;
    groups /= 2;
    stride /= 2;
  }
}

template <class C, class T>
void difAll(C *y, int32_t nChans, int32_t stride, int32_t n, const T *table, int32_t step, int32_t inverse) {
  for (int32_t c = 0; c < nChans; ++c) difChannel(y + static_cast<int64_t>(c) * stride, n, table, step, inverse != 0);
}

template <class C, class T>
void ditAll(C *y, int32_t nChans, int32_t stride, int32_t n, const T *table, int32_t step, int32_t inverse) {
  for (int32_t c = 0; c < nChans; ++c) ditChannel(y + static_cast<int64_t>(c) * stride, n, table, step, inverse != 0);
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

}  // namespace correlation_fft
