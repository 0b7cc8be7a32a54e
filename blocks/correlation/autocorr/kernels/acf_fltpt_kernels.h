// Floating-point autocorrelation kernels on raw buffers: for every channel x of N samples and
// every lag l < numLags, r[l] = sum_{k < N-l} conj(x[k]) x[k+l], then one of four scalings.
//
// Time domain: one dot product per lag, summed from k = 0 upwards. FFT domain: the channels,
// zero-padded to L >= 2N - 1 (a power of two), are transformed by the radix-2 DIF kernel (real
// channels two at a time, an odd last one through a half-length transform), squared in
// magnitude, transformed back by the DIT kernel (bit-reversed in, natural out) and scaled by
// 1/L. The order of every operation is that of the generated code of the same stages.
//
// Element types: double, float, creal_T, creal32_T (input and output); CT is the complex type of
// the same precision (the FFT work buffer).
#pragma once

#include <correlation_fft/bit_reverse.h>
#include <correlation_fft/fft_r2_kernels.h>

#include "acf_vector.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace autocorr::kernels {

using correlation_fft::creal32_T;
using correlation_fft::creal_T;

template <class X>
inline constexpr bool isComplex = std::is_same_v<X, creal_T> || std::is_same_v<X, creal32_T>;

template <class X>
struct RealOfT {
  using type = X;
};
template <>
struct RealOfT<creal_T> {
  using type = double;
};
template <>
struct RealOfT<creal32_T> {
  using type = float;
};
template <class X>
using RealOf = typename RealOfT<X>::type;

template <class X>
using ComplexOf = std::conditional_t<std::is_same_v<RealOf<X>, double>, creal_T, creal32_T>;

// The radix-2 kernels of one precision.
inline void dif(creal_T *y, int32_t c, int32_t s, int32_t n, const double *t, int32_t step) {
  correlation_fft::fftR2DifTblsDouble(y, c, s, n, t, step, 0);
}
inline void dif(creal32_T *y, int32_t c, int32_t s, int32_t n, const float *t, int32_t step) {
  correlation_fft::fftR2DifTblsSingle(y, c, s, n, t, step, 0);
}
inline void ditInverse(creal_T *y, int32_t c, int32_t s, int32_t n, const double *t) {
  correlation_fft::fftR2DitTblsDouble(y, c, s, n, t, 1, 1);
}
inline void ditInverse(creal32_T *y, int32_t c, int32_t s, int32_t n, const float *t) {
  correlation_fft::fftR2DitTblsSingle(y, c, s, n, t, 1, 1);
}

// sum_{k < n} conj(x[k]) y[k], from k = 0 upwards (the conjugate is the identity for real data).
template <class X>
inline X dotConj(int32_t n, const X *x, const X *y) {
  if constexpr (isComplex<X>) {
    using T = RealOf<X>;
    T re = 0, im = 0;
    for (int32_t k = 0; k < n; ++k) {
      const T xr = x[k].re, xi = -x[k].im;
      re = re + (xr * y[k].re - xi * y[k].im);
      im = im + (xr * y[k].im + xi * y[k].re);
    }
    return {re, im};
  } else {
    X acc = 0;
    for (int32_t k = 0; k < n; ++k) acc = acc + x[k] * y[k];
    return acc;
  }
}

template <class X>
inline RealOf<X> realPart(const X &v) {
  if constexpr (isComplex<X>) return v.re;
  else return v;
}

// v times a real factor (both parts of a complex value).
template <class X>
inline X scaled(const X &v, RealOf<X> s) {
  if constexpr (isComplex<X>) return {s * v.re, s * v.im};
  else return s * v;
}

// A reciprocal of the output precision: formed in double and rounded once.
template <class T>
inline T reciprocal(double v) {
  return static_cast<T>(1.0 / v);
}

// Scaling of every channel's lags in place: 1 none, 2 biased (times 1/N), 3 unbiased (lag l
// divided by N - l), 4 unity at zero lag (lag 0 becomes 1, the others times 1/r0 when r0 > 0).
template <class X>
void applyScaling(int scalingMode, X *out, int32_t numSamps, int32_t numLags, int32_t numChans) {
  using T = RealOf<X>;
  if (scalingMode <= 1) return;
  const int64_t total = static_cast<int64_t>(numLags) * numChans;
  if (scalingMode == 2) {
    const T g = reciprocal<T>(static_cast<double>(numSamps));
    for (int64_t i = 0; i < total; ++i) out[i] = scaled(out[i], g);
    return;
  }
  if (scalingMode == 3) {
    for (int32_t c = 0; c < numChans; ++c)
      for (int32_t l = 0; l < numLags; ++l) {
        X &v = out[static_cast<int64_t>(c) * numLags + l];
        const T d = static_cast<T>(numSamps - l);
        if constexpr (isComplex<X>) v = {v.re / d, v.im / d};
        else v = v / d;
      }
    return;
  }
  for (int32_t c = 0; c < numChans; ++c) {
    X *y = out + static_cast<int64_t>(c) * numLags;
    const T r0 = realPart(y[0]);
    const T f = r0 > 0 ? reciprocal<T>(static_cast<double>(r0)) : T(1);
    if constexpr (isComplex<X>) y[0] = {T(1), T(0)};
    else y[0] = T(1);
    for (int32_t l = 1; l < numLags; ++l) y[l] = scaled(y[l], f);
  }
}

template <class X>
void timeDomain(const X *in, X *out, int32_t numSamps, int32_t numLags, int32_t numChans, int scalingMode) {
  for (int32_t c = 0; c < numChans; ++c) {
    const X *x = in + static_cast<int64_t>(c) * numSamps;
    X *y = out + static_cast<int64_t>(c) * numLags;
    for (int32_t l = 0; l < numLags; ++l) y[l] = dotConj(numSamps - l, x, x + l);
  }
  applyScaling(scalingMode, out, numSamps, numLags, numChans);
}

using correlation_fft::reverseBits;

// Reorders count channels (stride elements apart) of n elements (a power of two) into
// bit-reversed order. Long channels move in tiles: with i = (a, m, c) of 4, bits - 8 and 4 bits,
// bitrev(i) = (rev c, rev m, rev a), so the 256 elements of middle bits m are read into a tile and
// written to the places of middle bits rev m (and those of rev m to m's), over contiguous runs.
template <class C>
void bitReverseReorder(C *buffer, int32_t count, int32_t stride, int32_t n) {
  int bits = 0;
  while ((int32_t(1) << bits) < n) ++bits;
  constexpr int t = 4, side = 1 << t;
  for (int32_t ch = 0; ch < count; ++ch) {
    C *y = buffer + static_cast<int64_t>(ch) * stride;
    if (bits < 2 * t) {
      for (int32_t i = 1; i < n - 1; ++i) {
        const int32_t j = static_cast<int32_t>(reverseBits(static_cast<uint32_t>(i), bits));
        if (i < j) {
          const C tmp = y[j];
          y[j] = y[i];
          y[i] = tmp;
        }
      }
      continue;
    }
    const int mb = bits - 2 * t;
    const int hiShift = mb + t;
    static constexpr uint8_t rev4[side] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    C tileM[side * side], tileR[side * side];
    for (uint32_t m = 0; m < (1u << mb); ++m) {
      const uint32_t mr = reverseBits(m, mb);
      if (mr < m) continue;
      for (uint32_t a = 0; a < side; ++a)
        for (uint32_t c = 0; c < side; ++c) {
          tileM[a * side + c] = y[(a << hiShift) | (m << t) | c];
          if (mr != m) tileR[a * side + c] = y[(a << hiShift) | (mr << t) | c];
        }
      for (uint32_t c = 0; c < side; ++c) {
        C *toR = y + ((uint32_t(rev4[c]) << hiShift) | (mr << t));
        C *toM = y + ((uint32_t(rev4[c]) << hiShift) | (m << t));
        for (uint32_t a = 0; a < side; ++a) {
          toR[rev4[a]] = tileM[a * side + c];
          if (mr != m) toM[rev4[a]] = tileR[a * side + c];
        }
      }
    }
  }
}

// The n-point transform of n real samples from the n/2-point transform Z (natural order, in
// elements 0 .. n/2-1) of the samples taken two by two; natural order out, in place.
template <class C, class T>
void recoverDoubleLength(C *y, int32_t n, const T *table, int32_t step) {
  const int32_t n2 = n / 2, n4 = n2 / 2, w4 = n4 * step;
  if (n > 2) {
    const T r = y[n4].re, i = y[n4].im;
    y[n2 + n4] = {r, i};
    y[n4] = {r, -i};
  }
  if (n > 1) y[n2] = {y[0].re - y[0].im, T(0)};
  y[0] = {y[0].re + y[0].im, T(0)};
  int32_t k = step;
  for (int32_t ix = 1; ix < n4; ++ix, k += step) {
    C &a = y[ix];
    C &b = y[n2 - ix];
    const T evenRe = (a.re + b.re) * T(0.5);
    const T evenIm = (a.im - b.im) * T(0.5);
    const T oddRe = (a.im + b.im) * T(0.5);
    const T oddIm = (b.re - a.re) * T(0.5);
    // W = cos(2 pi ix/n) - j sin(2 pi ix/n), times the odd part.
    const T wr = table[k], wi = -table[w4 - k];
    const T pr = wr * oddRe - wi * oddIm;
    const T pi = wr * oddIm + wi * oddRe;
    a = {evenRe + pr, evenIm + pi};
    y[n - ix] = {a.re, -a.im};
    const C m = {evenRe - pr, evenIm - pi};
    y[n2 + ix] = m;
    b = {m.re, -m.im};
  }
}

// recoverDoubleLength between bit-reversed orders, without reordering: Z (bit-reversed over n/2)
// in elements 0 .. n/2-1 becomes the n-point transform, bit-reversed over n, in place. With
// p = bitrev(ix) over n/2, bitrev(n/2 - ix) is p mirrored within its octave [2^r, 2^(r+1)), and
// X[ix], X[n/2+ix] land at 2p, 2p+1 (X[n/2-ix], X[n-ix] at the mirror's): each octave writes
// only the octave above it, so the octaves run from the top down. Same arithmetic, same bits.
template <class C, class T>
void recoverDoubleLengthBitReversed(C *y, int32_t n, const T *table, int32_t step) {
  if (n < 8) {
    bitReverseReorder(y, 1, n, n / 2);
    recoverDoubleLength(y, n, table, step);
    bitReverseReorder(y, 1, n, n);
    return;
  }
  const int32_t n2 = n / 2, w4 = (n / 4) * step;
  int bits = 0;
  while ((int32_t(1) << bits) < n2) ++bits;
  int32_t top = n / 4;
  if constexpr (std::is_same_v<C, creal_T>) {
    if (recoverOctavesVector(y, n, table, step)) top = 8;
  }
  for (int32_t lo = top; lo >= 2; lo /= 2) {
    for (int32_t p = lo; p < 2 * lo; p += 2) {
      const int32_t q = 3 * lo - 1 - p;
      const int32_t k = static_cast<int32_t>(reverseBits(static_cast<uint32_t>(p), bits)) * step;
      const C a = y[p], b = y[q];
      const T evenRe = (a.re + b.re) * T(0.5);
      const T evenIm = (a.im - b.im) * T(0.5);
      const T oddRe = (a.im + b.im) * T(0.5);
      const T oddIm = (b.re - a.re) * T(0.5);
      const T wr = table[k], wi = -table[w4 - k];
      const T pr = wr * oddRe - wi * oddIm;
      const T pi = wr * oddIm + wi * oddRe;
      const C plus = {evenRe + pr, evenIm + pi};
      const C m = {evenRe - pr, evenIm - pi};
      y[2 * p] = plus;
      y[2 * p + 1] = m;
      y[2 * q] = {m.re, -m.im};
      y[2 * q + 1] = {plus.re, -plus.im};
    }
  }
  const C z0 = y[0], zq = y[1];
  y[3] = zq;
  y[2] = {zq.re, -zq.im};
  y[1] = {z0.re - z0.im, T(0)};
  y[0] = {z0.re + z0.im, T(0)};
}

// Every channel pair's transform Z of a + j b (bit-reversed order, in the pair's first L
// elements) split into the transforms of a and b, in the pair's two slots, same order.
template <class C>
void splitDoubleSignal(C *buffer, int32_t pairs, int32_t L) {
  using T = decltype(C{}.re);
  for (int32_t p = 0; p < pairs; ++p) {
    C *y = buffer + 2 * static_cast<int64_t>(p) * L;
    y[L] = {y[0].im, T(0)};
    y[0] = {y[0].re, T(0)};
    int32_t brJ = 0, brNj = 0;
    for (int32_t j = 1; j <= L / 2; ++j) {
      int32_t bit = L;
      do {
        bit >>= 1;
        brJ ^= bit;
      } while (!(brJ & bit));
      bit = L;
      do {
        bit >>= 1;
        brNj ^= bit;
      } while (brNj & bit);
      const C z0 = y[brJ], z1 = y[brNj];
      const T out0Re = (z0.re + z1.re) * T(0.5);
      const T out0Im = (z0.im - z1.im) * T(0.5);
      const T out1Re = (z0.im + z1.im) * T(0.5);
      const T out1Im = (z0.re - z1.re) * T(0.5);
      y[brJ] = {out0Re, out0Im};
      y[brNj] = {out0Re, -out0Im};
      y[L + brNj] = {out1Re, out1Im};
      y[L + brJ] = {out1Re, -out1Im};
    }
  }
}

// Every channel's L-point transform (zero-padded), bit-reversed, in buf[c L .. c L + L - 1].
template <class X>
void forwardFft(const X *in, ComplexOf<X> *buf, const RealOf<X> *table, int32_t numSamps, int32_t numChans, int32_t L) {
  using C = ComplexOf<X>;
  using T = RealOf<X>;
  if constexpr (isComplex<X>) {
    for (int32_t c = 0; c < numChans; ++c) {
      const X *x = in + static_cast<int64_t>(c) * numSamps;
      C *y = buf + static_cast<int64_t>(c) * L;
      for (int32_t n = 0; n < numSamps; ++n) y[n] = {x[n].re, x[n].im};
      for (int32_t n = numSamps; n < L; ++n) y[n] = {T(0), T(0)};
    }
    dif(buf, numChans, L, L, table, 1);
  } else {
    const int32_t pairs = numChans / 2;
    for (int32_t p = 0; p < pairs; ++p) {
      const X *a = in + 2 * static_cast<int64_t>(p) * numSamps;
      const X *b = a + numSamps;
      C *y = buf + 2 * static_cast<int64_t>(p) * L;
      for (int32_t n = 0; n < numSamps; ++n) y[n] = {a[n], b[n]};
      for (int32_t n = numSamps; n < L; ++n) y[n] = {T(0), T(0)};
    }
    if (pairs > 0) {
      dif(buf, pairs, 2 * L, L, table, 1);
      splitDoubleSignal(buf, pairs, L);
    }
    if (numChans % 2) {
      // The last channel as L/2 complex values (samples two by two), a half-length transform,
      // then the recovery of its L-point transform, left bit-reversed like the others.
      const int32_t c = numChans - 1;
      const X *x = in + static_cast<int64_t>(c) * numSamps;
      C *y = buf + static_cast<int64_t>(c) * L;
      T *r = &y[0].re;
      std::copy(x, x + numSamps, r);
      std::fill(r + numSamps, r + L, T(0));
      dif(y, 1, L, L / 2, table, 2);
      recoverDoubleLengthBitReversed(y, L, table, 1);
    }
  }
}

template <class X>
void fftDomain(const X *in, X *out, ComplexOf<X> *buf, const RealOf<X> *table, int32_t numSamps, int32_t numLags,
               int32_t numChans, int32_t L, int scalingMode) {
  using C = ComplexOf<X>;
  using T = RealOf<X>;
  forwardFft(in, buf, table, numSamps, numChans, L);
  const int64_t total = static_cast<int64_t>(L) * numChans;
  bool squared = false;
  if constexpr (std::is_same_v<C, creal_T>) squared = squaredMagnitudesVector(buf, total);
  for (int64_t i = 0; i < total && !squared; ++i) {
    const C v = buf[i];
    buf[i] = {v.re * v.re + v.im * v.im, T(0)};
  }
  ditInverse(buf, numChans, L, L, table);
  const T g = reciprocal<T>(static_cast<double>(L));
  for (int32_t c = 0; c < numChans; ++c) {
    const C *z = buf + static_cast<int64_t>(c) * L;
    X *y = out + static_cast<int64_t>(c) * numLags;
    if constexpr (std::is_same_v<X, double>) {
      if (scaledRealPartsVector(z, g, y, numLags)) continue;
    }
    for (int32_t l = 0; l < numLags; ++l) {
      if constexpr (isComplex<X>) y[l] = {g * z[l].re, g * z[l].im};
      else y[l] = g * z[l].re;
    }
  }
  applyScaling(scalingMode, out, numSamps, numLags, numChans);
}

}  // namespace autocorr::kernels
