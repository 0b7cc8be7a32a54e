// The floating-point kernels of the LMS filter block: one template over precision, complexity,
// algorithm, length class, weights output and adapt input. Per sample: insert into the circular
// buffer, filter in two segments (oldest sample first, weights before this sample's update),
// error, then the leaky update gated by the adapt flag. The order of every operation is fixed by
// the class: short filters sum sequentially and round the step term as written below; long
// filters sum their dot products in four interleaved partial sums (they may differ from the
// short kernels in rounding only). Complex products are written out, never std::complex.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "lms_fltpt_record.h"

namespace lms {

template <class T>
struct Cx {
  T re, im;
};

template <class T, bool C>
using Elem = std::conditional_t<C, Cx<T>, T>;

namespace kernel_detail {

// Σ a[n]·b[n] in four partial sums (long filters).
template <class T>
inline T dotReal(const T *a, const T *b, int n) {
  T s0 = 0, s1 = 0, s2 = 0, s3 = 0;
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    s0 = s0 + a[k] * b[k];
    s1 = s1 + a[k + 1] * b[k + 1];
    s2 = s2 + a[k + 2] * b[k + 2];
    s3 = s3 + a[k + 3] * b[k + 3];
  }
  for (; k < n; ++k) s0 = s0 + a[k] * b[k];
  return (s0 + s1) + (s2 + s3);
}

// Σ a[n]·b[n], complex, no conjugation.
template <class T>
inline Cx<T> dotComplex(const Cx<T> *a, const Cx<T> *b, int n) {
  T re0 = 0, im0 = 0, re1 = 0, im1 = 0;
  int k = 0;
  for (; k + 2 <= n; k += 2) {
    re0 = re0 + (a[k].re * b[k].re - a[k].im * b[k].im);
    im0 = im0 + (a[k].re * b[k].im + a[k].im * b[k].re);
    re1 = re1 + (a[k + 1].re * b[k + 1].re - a[k + 1].im * b[k + 1].im);
    im1 = im1 + (a[k + 1].re * b[k + 1].im + a[k + 1].im * b[k + 1].re);
  }
  for (; k < n; ++k) {
    re0 = re0 + (a[k].re * b[k].re - a[k].im * b[k].im);
    im0 = im0 + (a[k].re * b[k].im + a[k].im * b[k].re);
  }
  return {re0 + re1, im0 + im1};
}

// Energy of the complex buffer: the real part of Σ b·conj(b).
template <class T>
inline T energyComplex(const Cx<T> *b, int n) {
  T s0 = 0, s1 = 0;
  int k = 0;
  for (; k + 2 <= n; k += 2) {
    s0 = s0 + (b[k].re * b[k].re - b[k].im * -b[k].im);
    s1 = s1 + (b[k + 1].re * b[k + 1].re - b[k + 1].im * -b[k + 1].im);
  }
  for (; k < n; ++k) s0 = s0 + (b[k].re * b[k].re - b[k].im * -b[k].im);
  return s0 + s1;
}

// Applies f(k, u) to every weight k with its buffer element u = b[(s + k) mod L], in the two
// segments of the circular buffer.
template <class E, class F>
inline void forEachWeight(const E *b, int s, int L, F &&f) {
  const int first = L - s;
  for (int k = 0; k < first; ++k) f(k, b[s + k]);
  for (int k = first; k < L; ++k) f(k, b[k - first]);
}

// What a kernel reads from the record at the start of a frame: the step size, the leakage and
// the divisor's epsilon of its precision, the adapt flag (always on without an adapt input), the
// frame and filter lengths, the signals, the buffer and weights, and the buffer's start index.
template <class T, bool C>
struct Frame {
  T mu, lam, eps;
  bool adapt;
  int N, L;
  const Elem<T, C> *x, *d;
  Elem<T, C> *y, *err, *b, *w;
  int s;
};

template <class T, bool C, bool A>
Frame<T, C> readFrame(LmsFltRunTimeData *r) {
  using E = Elem<T, C>;
  T eps;
  if constexpr (std::is_same_v<T, float>) eps = r->epsSingle;
  else eps = r->epsDouble;
  return {*static_cast<const T *>(r->stepSize),     *static_cast<const T *>(r->leakage),
          eps,                                     A ? r->adaptFlag : true,
          r->frameLength,                          r->filterLength,
          static_cast<const E *>(r->inputSignal),  static_cast<const E *>(r->desiredSignal),
          static_cast<E *>(r->outputSignal),       static_cast<E *>(r->errorSignal),
          static_cast<E *>(r->inputBuffer),        static_cast<E *>(r->weights),
          static_cast<int>(*r->bufferStartIndex)};
}

}  // namespace kernel_detail

// Every kernel in the written order: insert, filter, error, update, per sample.
template <class T, bool C, int Alg, bool Long, bool W, bool A>
void lmsFltKernelInOrder(LmsFltRunTimeData *r) {
  using E = Elem<T, C>;
  using namespace kernel_detail;
  static_assert(!C || Alg <= kNormalizedLms, "sign algorithms are real only");
  auto [mu, lam, eps, adapt, N, L, x, d, y, err, b, w, s] = readFrame<T, C, A>(r);
  if (N > 0) std::memset(static_cast<void *>(y), 0, static_cast<size_t>(N) * sizeof(E));

  for (int i = 0; i < N; ++i) {
    b[s] = x[i];
    if (++s == L) s = 0;
    *r->bufferStartIndex = static_cast<uint32_t>(s);

    if constexpr (!C) {
      // Filter (and the energy of normalized LMS).
      T E0 = 0;
      T yi;
      if constexpr (Long) {
        yi = dotReal(w, b + s, L - s);
        const T t = dotReal(w + (L - s), b, s);
        yi = t + yi;
        if constexpr (Alg == kNormalizedLms) E0 = dotReal(b, b, L);
      } else {
        T acc = y[i];
        forEachWeight(b, s, L, [&](int k, T u) {
          acc = u * w[k] + acc;
          if constexpr (Alg == kNormalizedLms) E0 = u * u + E0;
        });
        yi = acc;
      }
      y[i] = yi;
      const T e = d[i] - yi;
      err[i] = e;
      if (!adapt) continue;

      if constexpr (Alg == kLms) {
        if constexpr (Long) {
          const T c = e * mu;
          forEachWeight(b, s, L, [&](int k, T u) { w[k] = w[k] * lam + u * c; });
        } else {
          forEachWeight(b, s, L, [&](int k, T u) { w[k] = ((u * e) * mu) + (lam * w[k]); });
        }
      } else if constexpr (Alg == kNormalizedLms) {
        if constexpr (Long) {
          const T f = (e * mu) / (E0 + eps);
          forEachWeight(b, s, L, [&](int k, T u) { w[k] = w[k] * lam + u * f; });
        } else {
          const T D = E0 + eps;
          forEachWeight(b, s, L, [&](int k, T u) { w[k] = (((u / D) * e) * mu) + (lam * w[k]); });
        }
      } else if constexpr (Alg == kSignError) {
        if (e == T(0)) {
          for (int k = 0; k < L; ++k) w[k] = lam * w[k];
        } else if (e > T(0)) {
          forEachWeight(b, s, L, [&](int k, T u) { w[k] = (mu * u) + (lam * w[k]); });
        } else {
          forEachWeight(b, s, L, [&](int k, T u) { w[k] = (lam * w[k]) - (mu * u); });
        }
      } else if constexpr (Alg == kSignData) {
        if constexpr (Long) {
          const T c = mu * e;
          forEachWeight(b, s, L, [&](int k, T u) {
            const T step = u > T(0) ? c : (u == T(0) ? T(0) : -c);
            w[k] = w[k] * lam + step;
          });
        } else {
          forEachWeight(b, s, L, [&](int k, T u) {
            const T p = w[k] * lam;
            w[k] = u > T(0) ? (e * mu) + p : (u == T(0) ? p : p - (e * mu));
          });
        }
      } else {  // sign-sign
        if constexpr (Long) {
          // The sign of the product u·e (an underflow to zero gives no step).
          forEachWeight(b, s, L, [&](int k, T u) {
            const T p = u * e;
            const T step = p > T(0) ? mu : (p == T(0) ? T(0) : -mu);
            w[k] = w[k] * lam + step;
          });
        } else {
          // The signs apart.
          forEachWeight(b, s, L, [&](int k, T u) {
            if (u == T(0) || e == T(0)) w[k] = lam * w[k];
            else if ((u > T(0) && e > T(0)) || (u < T(0) && e < T(0))) w[k] = (lam * w[k]) + mu;
            else w[k] = (lam * w[k]) - mu;
          });
        }
      }
    } else {
      T E0 = 0;
      E yi;
      if constexpr (Long) {
        yi = dotComplex(w, b + s, L - s);
        const E t = dotComplex(w + (L - s), b, s);
        yi = {t.re + yi.re, t.im + yi.im};
        if constexpr (Alg == kNormalizedLms) E0 = energyComplex(b, L);
      } else {
        E acc = y[i];
        forEachWeight(b, s, L, [&](int k, E u) {
          acc.re = (u.re * w[k].re - w[k].im * u.im) + acc.re;
          acc.im = (w[k].im * u.re + u.im * w[k].re) + acc.im;
          if constexpr (Alg == kNormalizedLms) E0 = (u.im * u.im + u.re * u.re) + E0;
        });
        yi = acc;
      }
      y[i] = yi;
      const E e{d[i].re - yi.re, d[i].im - yi.im};
      err[i] = e;
      if (!adapt) continue;

      if constexpr (Long) {
        // conj(u)·c with the step constant c, added to the leaked weight.
        E c;
        if constexpr (Alg == kLms) {
          c = {mu * e.re, mu * e.im};
        } else {
          const T D = E0 + eps;
          c = {(e.re * mu) / D, (e.im * mu) / D};
        }
        forEachWeight(b, s, L, [&](int k, E u) {
          const T a = u.re, bb = -u.im;
          const T sre = a * c.re - bb * c.im;
          const T sim = a * c.im + bb * c.re;
          w[k].re = w[k].re * lam + sre;
          w[k].im = w[k].im * lam + sim;
        });
      } else if constexpr (Alg == kLms) {
        forEachWeight(b, s, L, [&](int k, E u) {
          const T re = (e.re * u.re + u.im * e.im) * mu + lam * w[k].re;
          const T im = (u.re * e.im - e.re * u.im) * mu + lam * w[k].im;
          w[k].re = re;
          w[k].im = im;
        });
      } else {
        const T D = eps + E0;
        forEachWeight(b, s, L, [&](int k, E u) {
          const T zre = u.re / D, zim = -u.im / D;
          const T re = (zre * e.re - e.im * zim) * mu + w[k].re * lam;
          const T im = (e.re * zim + zre * e.im) * mu + w[k].im * lam;
          w[k].re = re;
          w[k].im = im;
        });
      }
    }
  }

  if constexpr (W) {
    if (!r->suppressWeightsOutput && r->weightsOutput) {
      E *wy = static_cast<E *>(r->weightsOutput);
      for (int k = 0; k < L; ++k) wy[k] = w[L - 1 - k];
    }
  }
}

// Short real LMS and normalized LMS with the update of one sample and the filter of the next in
// one pass over the weights: every value is computed with the same operations in the same order
// as lmsFltKernelInOrder (the filter of sample i + 1 reads each weight right after its update),
// only independent operations interleave, so the results are identical and the divisions and
// products of the update hide under the filter's sequential sum.
template <class T, int Alg, bool W, bool A>
void lmsShortRealPipelined(LmsFltRunTimeData *r) {
  auto [mu, lam, eps, adapt, N, L, x, d, y, err, b, w, s] = kernel_detail::readFrame<T, false, A>(r);
  if (N > 0) {
    std::memset(static_cast<void *>(y), 0, static_cast<size_t>(N) * sizeof(T));
    b[s] = x[0];
    if (++s == L) s = 0;
    *r->bufferStartIndex = static_cast<uint32_t>(s);
  }
  T acc = 0, E = 0;
  if (N > 0)
    kernel_detail::forEachWeight(b, s, L, [&](int k, T u) {
      acc = u * w[k] + acc;
      if constexpr (Alg == kNormalizedLms) E = u * u + E;
    });
  for (int i = 0; i < N; ++i) {
    y[i] = acc;
    const T e = d[i] - acc;
    err[i] = e;
    const T D = E + eps;
    auto update = [&](T u, T wk) {
      if constexpr (Alg == kLms) return ((u * e) * mu) + (lam * wk);
      else return (((u / D) * e) * mu) + (lam * wk);
    };
    if (i + 1 == N) {
      if (adapt) kernel_detail::forEachWeight(b, s, L, [&](int k, T u) { w[k] = update(u, w[k]); });
      break;
    }
    // Sample i + 1 sees the buffer one further: its k-th element is this sample's (k + 1)-th,
    // and its newest is x[i + 1], which replaces the oldest after the pass.
    const T xn = x[i + 1];
    T accN = y[i + 1], En = 0;
    auto step = [&](int k, T u, T un) {
      if (adapt) w[k] = update(u, w[k]);
      accN = un * w[k] + accN;
      if constexpr (Alg == kNormalizedLms) En = un * un + En;
    };
    // Weight k pairs this sample's element b[(s + k) mod L] with the next sample's b[(s + k + 1)
    // mod L]; the last weight's next element is x[i + 1].
    const int first = L - s;  // weights before the buffer wraps
    int k = 0;
    for (; k < first - 1; ++k) step(k, b[s + k], b[s + k + 1]);
    if (k < L - 1) {
      step(k, b[L - 1], b[0]);
      for (++k; k < L - 1; ++k) step(k, b[k - first], b[k - first + 1]);
    }
    step(L - 1, b[(s + L - 1) % L], xn);
    b[s] = xn;
    if (++s == L) s = 0;
    *r->bufferStartIndex = static_cast<uint32_t>(s);
    acc = accN;
    E = En;
  }
  if constexpr (W) {
    if (!r->suppressWeightsOutput && r->weightsOutput) {
      T *wy = static_cast<T *>(r->weightsOutput);
      for (int k = 0; k < L; ++k) wy[k] = w[L - 1 - k];
    }
  }
}

template <class T, bool C, int Alg, bool Long, bool W, bool A>
void lmsFltKernel(LmsFltRunTimeData *r) {
  if constexpr (!C && !Long && (Alg == kLms || Alg == kNormalizedLms))
    lmsShortRealPipelined<T, Alg, W, A>(r);
  else
    lmsFltKernelInOrder<T, C, Alg, Long, W, A>(r);
}

}  // namespace lms
