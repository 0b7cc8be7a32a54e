// Transposed-form polyphase decimation of frames: free functions on raw buffers.
//
// Polyphase coefficients: D rows of m entries; row k holds h[k + t*D] (0 beyond N). The phase
// counts down from D-1 to 0; a block of D inputs completes after phase 0. Channel c owns m
// partial sums S_c (tap t of every phase of the open block) and m-1 states Z_c (later taps of
// earlier blocks). Every channel starts from the phase and output index the call received.
#pragma once

#include <vkipp/ipps.h>

#include <cstdint>

#include "element_ops.h"

namespace firdecim {

// One tap per phase: one partial sum per channel, no states.
template <class In, class Coef, class Out>
void decimateTDFOneTapFrame(const In *input, const Coef *h, Out *sums, Out *output, int32_t *phaseIdx,
                            int32_t *outIdx, int C, int D, int n, int r) {
  const int32_t p0 = *phaseIdx, j0 = *outIdx;
  int32_t p = p0, j = j0;
  for (int c = 0; c < C; ++c) {
    p = p0, j = j0;
    const In *x = input + static_cast<long long>(c) * n;
    Out *y = output + static_cast<long long>(c) * r;
    Out s = sums[c];
    for (int i = 0; i < n; ++i) {
      s = p == D - 1 ? mul(h[p], x[i]) : add(s, mul(h[p], x[i]));
      if (--p == -1) {
        y[j++] = s;
        p = D - 1;
      }
    }
    sums[c] = s;
  }
  *phaseIdx = p, *outIdx = j;
}

// The per-sample vector work of the general kernel: plain loops, or the vector primitives.
struct PlainTaps {
  template <class In, class Coef, class Out>
  static void accumulate(Out *s, const Coef *row, In x, int m, bool first, Out *) {
    if (first)
      for (int t = 0; t < m; ++t) s[t] = mul(row[t], x);
    else
      for (int t = 0; t < m; ++t) s[t] = add(s[t], mul(row[t], x));
  }
  template <class Out>
  static void shift(Out *z, const Out *s, int m) {
    for (int t = 0; t + 2 < m; ++t) z[t] = add(z[t + 1], s[t + 1]);
  }
};

// Products of a row and x into dst, through the vector primitives of the type.
inline void rowTimes(const float *row, float x, float *dst, int m) { ippsMulC_32f(row, x, dst, m); }
inline void rowTimes(const double *row, double x, double *dst, int m) { ippsMulC_64f(row, x, dst, m); }
inline void rowTimes(const Complex<float> *row, float x, Complex<float> *dst, int m) {
  ippsMulC_32f(&row->re, x, &dst->re, 2 * m);
}
inline void rowTimes(const Complex<double> *row, double x, Complex<double> *dst, int m) {
  ippsMulC_64f(&row->re, x, &dst->re, 2 * m);
}
inline void rowTimes(const Complex<float> *row, Complex<float> x, Complex<float> *dst, int m) {
  ippsMulC_32fc(reinterpret_cast<const Ipp32fc *>(row), Ipp32fc{x.re, x.im}, reinterpret_cast<Ipp32fc *>(dst), m);
}
inline void rowTimes(const Complex<double> *row, Complex<double> x, Complex<double> *dst, int m) {
  ippsMulC_64fc(reinterpret_cast<const Ipp64fc *>(row), Ipp64fc{x.re, x.im}, reinterpret_cast<Ipp64fc *>(dst), m);
}
template <class T>
inline void rowTimes(const T *row, Complex<T> x, Complex<T> *dst, int m) {
  for (int t = 0; t < m; ++t) dst[t] = {x.re * row[t], x.im * row[t]};
}

inline void addInPlace(const float *src, float *dst, int m) { ippsAdd_32f_I(src, dst, m); }
inline void addInPlace(const double *src, double *dst, int m) { ippsAdd_64f_I(src, dst, m); }
inline void addInPlace(const Complex<float> *src, Complex<float> *dst, int m) {
  ippsAdd_32fc_I(reinterpret_cast<const Ipp32fc *>(src), reinterpret_cast<Ipp32fc *>(dst), m);
}
inline void addInPlace(const Complex<double> *src, Complex<double> *dst, int m) {
  ippsAdd_64fc_I(reinterpret_cast<const Ipp64fc *>(src), reinterpret_cast<Ipp64fc *>(dst), m);
}

inline void moveDown(const float *src, float *dst, int m) { ippsMove_32f(src, dst, m); }
inline void moveDown(const double *src, double *dst, int m) { ippsMove_64f(src, dst, m); }
inline void moveDown(const Complex<float> *src, Complex<float> *dst, int m) {
  ippsMove_32fc(reinterpret_cast<const Ipp32fc *>(src), reinterpret_cast<Ipp32fc *>(dst), m);
}
inline void moveDown(const Complex<double> *src, Complex<double> *dst, int m) {
  ippsMove_64fc(reinterpret_cast<const Ipp64fc *>(src), reinterpret_cast<Ipp64fc *>(dst), m);
}

struct VectorTaps {
  template <class In, class Coef, class Out>
  static void accumulate(Out *s, const Coef *row, In x, int m, bool first, Out *scratch) {
    if (first) {
      rowTimes(row, x, s, m);
    } else {
      rowTimes(row, x, scratch, m);
      addInPlace(scratch, s, m);
    }
  }
  template <class Out>
  static void shift(Out *z, const Out *s, int m) {
    moveDown(z + 1, z, m - 2);
    addInPlace(s + 1, z, m - 2);
  }
};

// One channel's samples x[0..n): partial sums s, states z, outputs y[j...]; phase p and output
// index j updated.
template <class Taps, class In, class Coef, class Out>
inline void decimateTDFChannel(const In *x, int n, const Coef *h, Out *s, Out *z, Out *y, Out *scratch,
                               int32_t &phase, int32_t &outIdx, int m, int D) {
  int32_t p = phase, j = outIdx;
  for (int i = 0; i < n; ++i) {
    Taps::accumulate(s, h + static_cast<long long>(p) * m, x[i], m, p == D - 1, scratch);
    if (--p == -1) {
      y[j++] = add(z[0], s[0]);
      Taps::shift(z, s, m);
      z[m - 2] = s[m - 1];
      p = D - 1;
    }
  }
  phase = p, outIdx = j;
}

template <class Taps, class In, class Coef, class Out>
void decimateTDFFrameWith(const In *input, const Coef *h, Out *states, Out *sums, Out *output, Out *scratch,
                          int32_t *phaseIdx, int32_t *outIdx, int C, int m, int D, int n, int r) {
  const int32_t p0 = *phaseIdx, j0 = *outIdx;
  int32_t p = p0, j = j0;
  for (int c = 0; c < C; ++c) {
    p = p0, j = j0;
    decimateTDFChannel<Taps>(input + static_cast<long long>(c) * n, n, h, sums + static_cast<long long>(c) * m,
                             states + static_cast<long long>(c) * (m - 1), output + static_cast<long long>(c) * r,
                             scratch, p, j, m, D);
  }
  *phaseIdx = p, *outIdx = j;
}

template <class In, class Coef, class Out>
void decimateTDFFrame(const In *input, const Coef *h, Out *states, Out *sums, Out *output, int32_t *phaseIdx,
                      int32_t *outIdx, int C, int m, int D, int n, int r) {
  decimateTDFFrameWith<PlainTaps>(input, h, states, sums, output, static_cast<Out *>(nullptr), phaseIdx, outIdx, C,
                                  m, D, n, r);
}

template <class In, class Coef, class Out>
void decimateTDFFrameIpp(const In *input, const Coef *h, Out *states, Out *sums, Out *output, Out *scratch,
                         int32_t *phaseIdx, int32_t *outIdx, int C, int m, int D, int n, int r) {
  decimateTDFFrameWith<VectorTaps>(input, h, states, sums, output, scratch, phaseIdx, outIdx, C, m, D, n, r);
}

// Phase length from which the frame step takes the vector-primitive kernel.
template <class In, class Coef>
constexpr int tdfVectorThreshold() {
  constexpr bool single = std::is_same_v<RealOf<In>, float>;
  constexpr bool ci = isComplex<In>, cc = isComplex<Coef>;
  if constexpr (!ci && !cc) return single ? 50 : 90;
  else if constexpr (!ci && cc) return single ? 15 : 10;
  else if constexpr (ci && cc) return single ? 15 : 10;
  else return 15;
}

}  // namespace firdecim
