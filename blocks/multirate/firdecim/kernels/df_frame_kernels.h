// Direct-form polyphase decimation of frames: free functions on raw buffers, one template per
// branch shape, instantiated for the eight floating-point type sets.
//
// Polyphase coefficients: D rows of L entries; row r holds h[(D-1-r) + j*D] (0 beyond N).
// Shared indices (one set for all channels, which advance in step): phase p (an output follows
// the sample of phase D-1), coefficient index k = p*L, tap index t (row p of a channel's state
// block, circular per row), output index o. Every channel starts from the values the call
// received; the values reached are stored back at the end. Within one input the terms enter the
// channel's sum newest sample first; periods sum in time order.
#pragma once

#include <vkipp/ipps.h>

#include <cstdint>

#include "element_ops.h"

namespace firdecim {

struct DFIndices {
  int32_t *coeffIdx;
  int32_t *phaseIdx;
  int32_t *tapDelayIdx;  // general kernels only
  int32_t *outIdx;
};

// One tap per branch: no states.
template <class In, class Coef, class Out>
void decimateDFOneTapFrame(const In *input, const Coef *h, Out *sums, Out *output, int32_t *coeffIdx,
                           int32_t *phaseIdx, int32_t *outIdx, int C, int D, int F, int M) {
  const int32_t k0 = *coeffIdx, p0 = *phaseIdx, o0 = *outIdx;
  int32_t k = k0, p = p0, o = o0;
  for (int c = 0; c < C; ++c) {
    k = k0, p = p0, o = o0;
    const In *x = input + static_cast<long long>(c) * F;
    Out *y = output + static_cast<long long>(c) * M;
    Out s = sums[c];
    for (int n = 0; n < F; ++n) {
      s = add(mul(x[n], h[k]), s);
      ++k;
      if (++p >= D) {
        y[o++] = s;
        s = zero<Out>();
        p = 0;
        k = 0;
      }
    }
    sums[c] = s;
  }
  *coeffIdx = k, *phaseIdx = p, *outIdx = o;
}

// Two taps per branch: per channel D states, one per phase.
template <class In, class Coef, class Out>
void decimateDFTwoTapFrame(const In *input, const Coef *h, In *states, Out *sums, Out *output, int32_t *coeffIdx,
                           int32_t *phaseIdx, int32_t *outIdx, int C, int D, int F, int M) {
  const int32_t k0 = *coeffIdx, p0 = *phaseIdx, o0 = *outIdx;
  int32_t k = k0, p = p0, o = o0;
  for (int c = 0; c < C; ++c) {
    k = k0, p = p0, o = o0;
    const In *x = input + static_cast<long long>(c) * F;
    In *z = states + static_cast<long long>(c) * D;
    Out *y = output + static_cast<long long>(c) * M;
    Out s = sums[c];
    for (int n = 0; n < F; ++n) {
      s = add(mul(x[n], h[k]), s);
      s = add(mul(z[p], h[k + 1]), s);
      z[p] = x[n];
      k += 2;
      if (++p >= D) {
        y[o++] = s;
        s = zero<Out>();
        p = 0;
        k = 0;
      }
    }
    sums[c] = s;
  }
  *coeffIdx = k, *phaseIdx = p, *outIdx = o;
}

// The two state spans of one sample: plain sums in the stated order, or library dot products.
struct PlainSpans {
  template <class In, class Coef, class Out>
  static Out apply(Out s, const In *z, const Coef *h, int q, int e, int S) {
    int next = 0;
    for (int j = q + 1; j < e; ++j) s = add(mul(z[j], h[next++]), s);
    for (int j = e - S; j <= q; ++j) s = add(mul(z[j], h[next++]), s);
    return s;
  }
};

inline float dotProd(const float *z, const float *h, int n) {
  float r = 0;
  ippsDotProd_32f(z, h, n, &r);
  return r;
}
inline double dotProd(const double *z, const double *h, int n) {
  double r = 0;
  ippsDotProd_64f(z, h, n, &r);
  return r;
}
inline Complex<float> dotProd(const float *z, const Complex<float> *h, int n) {
  Ipp32fc r{0, 0};
  ippsDotProd_32f32fc(z, reinterpret_cast<const Ipp32fc *>(h), n, &r);
  return {r.re, r.im};
}
inline Complex<double> dotProd(const double *z, const Complex<double> *h, int n) {
  Ipp64fc r{0, 0};
  ippsDotProd_64f64fc(z, reinterpret_cast<const Ipp64fc *>(h), n, &r);
  return {r.re, r.im};
}
inline Complex<float> dotProd(const Complex<float> *z, const float *h, int n) {
  Ipp32fc r{0, 0};
  ippsDotProd_32f32fc(h, reinterpret_cast<const Ipp32fc *>(z), n, &r);
  return {r.re, r.im};
}
inline Complex<double> dotProd(const Complex<double> *z, const double *h, int n) {
  Ipp64fc r{0, 0};
  ippsDotProd_64f64fc(h, reinterpret_cast<const Ipp64fc *>(z), n, &r);
  return {r.re, r.im};
}
inline Complex<float> dotProd(const Complex<float> *z, const Complex<float> *h, int n) {
  Ipp32fc r{0, 0};
  ippsDotProd_32fc(reinterpret_cast<const Ipp32fc *>(z), reinterpret_cast<const Ipp32fc *>(h), n, &r);
  return {r.re, r.im};
}
inline Complex<double> dotProd(const Complex<double> *z, const Complex<double> *h, int n) {
  Ipp64fc r{0, 0};
  ippsDotProd_64fc(reinterpret_cast<const Ipp64fc *>(z), reinterpret_cast<const Ipp64fc *>(h), n, &r);
  return {r.re, r.im};
}

struct DotProductSpans {
  template <class In, class Coef, class Out>
  static Out apply(Out s, const In *z, const Coef *h, int q, int e, int S) {
    const int first = e - 1 - q;
    const Out u = dotProd(z + q + 1, h, first);
    const Out v = dotProd(z + (e - S), h + first, q - (e - S) + 1);
    return add(add(u, s), v);
  }
};

// Three or more taps per branch (S = L - 1 past inputs per phase). Spans picks the plain sums
// (decimateDFFrame) or the dot products (decimateDFFrameIpp).
template <class Spans, class In, class Coef, class Out>
void decimateDFFrameWith(const In *input, const Coef *h, In *states, Out *sums, Out *output, int32_t *tapDelayIdx,
                         int32_t *coeffIdx, int32_t *phaseIdx, int32_t *outIdx, int C, int S, int D, int F, int M) {
  const int32_t t0 = *tapDelayIdx, k0 = *coeffIdx, p0 = *phaseIdx, o0 = *outIdx;
  int32_t t = t0, k = k0, p = p0, o = o0;
  const int L = S + 1;
  const int block = D * S;
  for (int c = 0; c < C; ++c) {
    t = t0, k = k0, p = p0, o = o0;
    const In *x = input + static_cast<long long>(c) * F;
    In *z = states + static_cast<long long>(c) * block;
    Out *y = output + static_cast<long long>(c) * M;
    Out s = sums[c];
    int e = (p + 1) * S;
    for (int n = 0; n < F; ++n) {
      s = add(mul(x[n], h[k]), s);
      s = Spans::apply(s, z, h + k + 1, t, e, S);
      z[t] = x[n];
      t += S;
      if (t >= block) t -= block;
      k += L;
      if (++p >= D) {
        y[o++] = s;
        s = zero<Out>();
        p = 0;
        k = 0;
        if (--t == -1) t = S - 1;
        e = S;
      } else {
        e += S;
      }
    }
    sums[c] = s;
  }
  *tapDelayIdx = t, *coeffIdx = k, *phaseIdx = p, *outIdx = o;
}

template <class In, class Coef, class Out>
void decimateDFFrame(const In *input, const Coef *h, In *states, Out *sums, Out *output, int32_t *tapDelayIdx,
                     int32_t *coeffIdx, int32_t *phaseIdx, int32_t *outIdx, int C, int S, int D, int F, int M) {
  decimateDFFrameWith<PlainSpans>(input, h, states, sums, output, tapDelayIdx, coeffIdx, phaseIdx, outIdx, C, S, D,
                                  F, M);
}

template <class In, class Coef, class Out>
void decimateDFFrameIpp(const In *input, const Coef *h, In *states, Out *sums, Out *output, int32_t *tapDelayIdx,
                        int32_t *coeffIdx, int32_t *phaseIdx, int32_t *outIdx, int C, int S, int D, int F, int M) {
  decimateDFFrameWith<DotProductSpans>(input, h, states, sums, output, tapDelayIdx, coeffIdx, phaseIdx, outIdx, C, S,
                                       D, F, M);
}

// Phase length from which the frame step takes the dot-product kernel.
template <class In, class Coef>
constexpr int dfDotProductThreshold() {
  constexpr bool single = std::is_same_v<RealOf<In>, float>;
  if constexpr (!isComplex<In> && !isComplex<Coef>) return single ? 31 : 36;
  else if constexpr (isComplex<In> && isComplex<Coef>) return 9;
  else return single ? 21 : 16;
}

}  // namespace firdecim
