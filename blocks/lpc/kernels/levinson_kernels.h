// Levinson-Durbin recursion on raw buffers, one channel per call.
//
// r holds the autocorrelation r[0..N-1]; the kernel writes the prediction polynomial
// a[0..N-1] (a[0] = 1), and, when the pointers are given, the reflection coefficients
// kk[0..N-2] and the prediction error power *p. The order of every operation is fixed: the
// reciprocal of the error power is formed first and negated, then scales the accumulator; for
// single precision that reciprocal is taken in double and rounded to single.
#pragma once

#include <kernels/element_arith.h>

#include <cstdint>
#include <type_traits>

namespace lpc::kernels {

using digitalfilter::kernels::Complex;
using digitalfilter::kernels::conjugateOf;
using digitalfilter::kernels::fullProduct;
using digitalfilter::kernels::isComplex;

template <class X>
struct RealOf {
  using type = X;
};
template <class T>
struct RealOf<Complex<T>> {
  using type = T;
};
template <class X>
using RealOfT = typename RealOf<X>::type;

// Exactly zero (complex: both parts); a NaN is not zero.
template <class X>
inline bool isExactZero(X v) {
  if constexpr (isComplex<X>)
    return v.re == 0 && v.im == 0;
  else
    return v == 0;
}

template <class X>
inline RealOfT<X> realPart(X v) {
  if constexpr (isComplex<X>)
    return v.re;
  else
    return v;
}

template <class X>
inline X oneOf() {
  if constexpr (isComplex<X>)
    return X{1, 0};
  else
    return X(1);
}

template <class X>
inline X zero() {
  if constexpr (isComplex<X>)
    return X{0, 0};
  else
    return X(0);
}

// x * y + z, complex as the full product.
template <class X>
inline X mulAdd(X x, X y, X z) {
  if constexpr (isComplex<X>) {
    const X p = fullProduct(x, y);
    return X{p.re + z.re, p.im + z.im};
  } else {
    return x * y + z;
  }
}

// -(1/e), the reciprocal in double for single precision.
template <class R>
inline R negReciprocal(R e) {
  if constexpr (std::is_same_v<R, float>)
    return -static_cast<float>(1.0 / static_cast<double>(e));
  else
    return -(R(1) / e);
}

// One channel of the recursion. a must hold n elements; kk (n-1) and p may be null.
template <class X>
void levinsonChannel(const X *r, X *a, X *kk, RealOfT<X> *p, int32_t n, bool zeroPowerCheck) {
  using R = RealOfT<X>;
  if (n <= 0) return;
  if (zeroPowerCheck && isExactZero(r[0])) {
    for (int32_t i = 0; i < n; ++i) a[i] = zero<X>();
    a[0] = oneOf<X>();
    if (kk)
      for (int32_t i = 0; i + 1 < n; ++i) kk[i] = zero<X>();
    if (p) *p = R(0);
    return;
  }
  R e = realPart(r[0]);
  for (int32_t j = 1; j < n; ++j) {
    X acc = r[j];
    for (int32_t i = 1; i < j; ++i) acc = mulAdd(a[i], r[j - i], acc);
    const R s = negReciprocal(e);
    X k;
    if constexpr (isComplex<X>) {
      k = X{s * acc.re, s * acc.im};
      e = (R(1) - (k.im * k.im + k.re * k.re)) * e;
    } else {
      k = s * acc;
      e = (R(1) - k * k) * e;
    }
    for (int32_t i = 1; i <= (j - 1) / 2; ++i) {
      const X t = a[i];
      if constexpr (isComplex<X>) {
        a[i] = mulAdd(k, conjugateOf(a[j - i]), a[i]);
        a[j - i] = mulAdd(k, conjugateOf(t), a[j - i]);
      } else {
        a[i] = a[j - i] * k + a[i];
        a[j - i] = t * k + a[j - i];
      }
    }
    if (j % 2 == 0) {
      const int32_t m = j / 2;
      if constexpr (isComplex<X>)
        a[m] = mulAdd(k, conjugateOf(a[m]), a[m]);
      else
        a[m] = a[m] * k + a[m];
    }
    a[j] = k;
    if (kk) kk[j - 1] = k;
  }
  a[0] = oneOf<X>();
  if (p) *p = e;
}

// Every channel of an N x channels input. When aIsOutput is false, a is one N-element scratch
// vector reused by every channel.
template <class X>
void levinsonChannels(const X *r, X *a, X *kk, RealOfT<X> *p, int32_t n, int32_t channels,
                      bool aIsOutput, bool zeroPowerCheck) {
  for (int32_t c = 0; c < channels; ++c) {
    levinsonChannel(r, a, kk, p, n, zeroPowerCheck);
    r += n;
    if (aIsOutput) a += n;
    if (kk) kk += n - 1;
    if (p) ++p;
  }
}

// Real data, kLanes channels at a time: each channel's operations are exactly those of
// levinsonChannel, run in lockstep across the lanes so that the independent channels fill the
// latency of one channel's chain of dependent sums. scratch holds interleavedScratchSize(n)
// elements.
inline constexpr int32_t kLanes = 8;
inline constexpr int32_t interleavedScratchSize(int32_t n) { return 2 * n * kLanes; }

template <class X>
void levinsonLanes(const X *r, X *a, X *kk, X *p, int32_t n, bool aIsOutput, X *scratch) {
  constexpr int32_t L = kLanes, W = 16 / sizeof(X), G = L / W;
  // Lane-wise IEEE operations on 16-byte vectors: each lane computes what levinsonChannel
  // computes for its channel.
  typedef X V __attribute__((vector_size(16), aligned(sizeof(X))));
  V *rT = reinterpret_cast<V *>(scratch);
  V *aT = reinterpret_cast<V *>(scratch + n * L);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t l = 0; l < L; ++l) rT[j * G + l / W][l % W] = r[l * n + j];
  V e[G], acc[G], k[G];
  const V one = V{} + X(1);
  for (int32_t g = 0; g < G; ++g) e[g] = rT[g];
  for (int32_t j = 1; j < n; ++j) {
    for (int32_t g = 0; g < G; ++g) acc[g] = rT[j * G + g];
    for (int32_t i = 1; i < j; ++i)
      for (int32_t g = 0; g < G; ++g) acc[g] = aT[i * G + g] * rT[(j - i) * G + g] + acc[g];
    for (int32_t g = 0; g < G; ++g) {
      V s;
      for (int32_t w = 0; w < W; ++w) s[w] = negReciprocal(e[g][w]);
      k[g] = s * acc[g];
      e[g] = (one - k[g] * k[g]) * e[g];
    }
    for (int32_t i = 1; i <= (j - 1) / 2; ++i)
      for (int32_t g = 0; g < G; ++g) {
        const V t = aT[i * G + g];
        aT[i * G + g] = aT[(j - i) * G + g] * k[g] + aT[i * G + g];
        aT[(j - i) * G + g] = t * k[g] + aT[(j - i) * G + g];
      }
    if (j % 2 == 0)
      for (int32_t g = 0; g < G; ++g) aT[(j / 2) * G + g] = aT[(j / 2) * G + g] * k[g] + aT[(j / 2) * G + g];
    for (int32_t g = 0; g < G; ++g) aT[j * G + g] = k[g];
    if (kk)
      for (int32_t l = 0; l < L; ++l) kk[l * (n - 1) + j - 1] = k[l / W][l % W];
  }
  for (int32_t l = 0; l < L; ++l) {
    X *al = a + (aIsOutput ? l * n : 0);
    al[0] = X(1);
    for (int32_t j = 1; j < n; ++j) al[j] = aT[j * G + l / W][l % W];
    if (p) p[l] = e[l / W][l % W];
  }
}

// levinsonChannels with the real channels taken kLanes at a time where the zero-power case does
// not arise; the same results bit for bit.
template <class X>
void levinsonChannelsInterleaved(const X *r, X *a, X *kk, X *p, int32_t n, int32_t channels, bool aIsOutput,
                                 bool zeroPowerCheck, X *scratch) {
  static_assert(!isComplex<X>);
  int32_t c = 0;
  for (; c + kLanes <= channels && n > 1; c += kLanes) {
    bool anyZero = false;
    for (int32_t l = 0; l < kLanes; ++l) anyZero = anyZero || (zeroPowerCheck && r[l * n] == 0);
    if (anyZero) {
      levinsonChannels(r, a, kk, p, n, kLanes, aIsOutput, zeroPowerCheck);
    } else {
      // Without A as an output the lanes share the one work vector: the last lane's is kept.
      levinsonLanes(r, a, kk, p, n, aIsOutput, scratch);
    }
    r += kLanes * n;
    if (aIsOutput) a += kLanes * n;
    if (kk) kk += kLanes * (n - 1);
    if (p) p += kLanes;
  }
  levinsonChannels(r, a, kk, p, n, channels - c, aIsOutput, zeroPowerCheck);
}

}  // namespace lpc::kernels
