// The two-channel filter banks' shared element helpers and the analysis bank written tap by tap
// over the whole block of outputs. The analysis bank is the reference the faster kernels are
// compared with bit for bit; it also serves the layouts they do not cover.
#pragma once

#include <cstdint>
#include <cstring>

namespace varn {

template <class T, bool kDataComplex>
struct Elem {
  static constexpr int kWidth = kDataComplex ? 2 : 1;
};

// acc += h * x for one tap, with h real or complex and x real or complex (the data is complex
// whenever the coefficients are).
template <class T, bool kDataComplex, bool kCoeffComplex>
inline void macc(T *acc, const T *h, const T *x) {
  if constexpr (!kDataComplex) {
    acc[0] += h[0] * x[0];
  } else if constexpr (!kCoeffComplex) {
    acc[0] += h[0] * x[0];
    acc[1] += h[0] * x[1];
  } else {
    acc[0] += h[0] * x[0] - h[1] * x[1];
    acc[1] += h[0] * x[1] + h[1] * x[0];
  }
}

// The history of H elements after a frame of n inputs: the last H of (history, input).
template <class T, int W>
void advanceHistory(T *hist, int H, const T *x, int n) {
  if (H <= 0) return;
  if (n >= H) {
    std::memcpy(hist, x + static_cast<long>(n - H) * W, sizeof(T) * W * H);
    return;
  }
  std::memmove(hist, hist + static_cast<long>(n) * W, sizeof(T) * W * (H - n));
  std::memcpy(hist + static_cast<long>(H - n) * W, x, sizeof(T) * W * n);
}

// One analysis branch: out[m] = sum_{k < 2K} h[k] x[first + 2m - k] over the channel's stream,
// summed tap by tap (k ascending) so that the loop over the outputs vectorises. The outputs are
// taken in blocks that stay in the first-level cache; for each block the stream is split into
// its two phases (even taps read one, odd taps the other) so that every tap reads contiguously.
template <class T, bool kDC, bool kCC>
[[gnu::always_inline]] inline void analyzeBranch(const T *x, T *out, const T *hist, int H, const T *h, int first, int outLen, int K) {
  constexpr int W = Elem<T, kDC>::kWidth;
  constexpr int HW = kCC ? 2 : 1;
  constexpr int kBlock = 512, kMaxPhaseTaps = 64;
  if (outLen > 0) std::memset(out, 0, sizeof(T) * W * outLen);
  const auto stream = [&](int p) { return p < 0 ? hist + static_cast<long>(H + p) * W : x + static_cast<long>(p) * W; };
  if (K <= kMaxPhaseTaps) {
    T even[(kBlock + kMaxPhaseTaps) * W], odd[(kBlock + kMaxPhaseTaps) * W];
    for (int m0 = 0; m0 < outLen; m0 += kBlock) {
      const int m1 = m0 + kBlock < outLen ? m0 + kBlock : outLen;
      // even[i] is the stream at first + 2t, odd[i] at first + 2t - 1, t = m0 - (K - 1) + i.
      const int span = m1 - m0 + K - 1;
      for (int i = 0; i < span; ++i) {
        const int p = first + 2 * (m0 - (K - 1) + i);
        std::memcpy(even + static_cast<long>(i) * W, stream(p), sizeof(T) * W);
        std::memcpy(odd + static_cast<long>(i) * W, stream(p - 1), sizeof(T) * W);
      }
      T *o = out + static_cast<long>(m0) * W;
      const auto phaseOf = [&](int k) { return (k % 2 ? odd : even) + static_cast<long>(K - 1 - k / 2) * W; };
      int k = 0;
      // Four taps per pass, each output's sum kept in registers between them (same order).
      for (; k + 4 <= 2 * K; k += 4) {
        const T *p0 = phaseOf(k), *p1 = phaseOf(k + 1), *p2 = phaseOf(k + 2), *p3 = phaseOf(k + 3);
        const T *h0 = h + static_cast<long>(k) * HW;
        for (int m = 0; m < m1 - m0; ++m) {
          const long e = static_cast<long>(m) * W;
          T acc[W];
          for (int w = 0; w < W; ++w) acc[w] = o[e + w];
          macc<T, kDC, kCC>(acc, h0, p0 + e);
          macc<T, kDC, kCC>(acc, h0 + HW, p1 + e);
          macc<T, kDC, kCC>(acc, h0 + 2 * HW, p2 + e);
          macc<T, kDC, kCC>(acc, h0 + 3 * HW, p3 + e);
          for (int w = 0; w < W; ++w) o[e + w] = acc[w];
        }
      }
      for (; k < 2 * K; ++k) {
        const T *hk = h + static_cast<long>(k) * HW, *phase = phaseOf(k);
        for (int m = 0; m < m1 - m0; ++m) macc<T, kDC, kCC>(o + static_cast<long>(m) * W, hk, phase + static_cast<long>(m) * W);
      }
    }
    return;
  }
  for (int m0 = 0; m0 < outLen; m0 += kBlock) {
    const int m1 = m0 + kBlock < outLen ? m0 + kBlock : outLen;
    for (int k = 0; k < 2 * K; ++k) {
      const T *hk = h + static_cast<long>(k) * HW;
      // Outputs m with first + 2m - k < 0 read the history.
      int split = k > first ? (k - first + 1) / 2 : 0;
      split = split < m0 ? m0 : (split > m1 ? m1 : split);
      for (int m = m0; m < split; ++m) macc<T, kDC, kCC>(out + static_cast<long>(m) * W, hk, hist + static_cast<long>(H + first + 2 * m - k) * W);
      for (int m = split; m < m1; ++m) macc<T, kDC, kCC>(out + static_cast<long>(m) * W, hk, x + static_cast<long>(first + 2 * m - k) * W);
    }
  }
}

template <class T, bool kDC, bool kCC>
[[gnu::always_inline]] inline void referenceAnalysisBank(const void *in, void *outLong, void *outShort, void *delayLine, void *sums,
                  const void *longCoeffs, const void *shortCoeffs, int32_t *tapIdx, int32_t *phaseIdx,
                  int32_t C, int32_t inLen, int32_t Kl, int32_t Ks) {
  (void)sums;
  constexpr int W = Elem<T, kDC>::kWidth;
  const T *x = static_cast<const T *>(in);
  T *yl = static_cast<T *>(outLong), *ys = static_cast<T *>(outShort);
  T *d = static_cast<T *>(delayLine);
  const T *hl = static_cast<const T *>(longCoeffs), *hs = static_cast<const T *>(shortCoeffs);
  const int Lmax = 2 * Kl, H = Lmax - 1;
  const int first = *phaseIdx == 1 ? 0 : 1;
  const int outLen = inLen / 2;
  const long inStride = static_cast<long>(inLen) * W, outStride = static_cast<long>(outLen) * W;
  for (int c = 0; c < C; ++c) {
    const T *xc = x + inStride * c;
    T *dc = d + static_cast<long>(Lmax) * W * c;
    analyzeBranch<T, kDC, kCC>(xc, yl + outStride * c, dc, H, hl, first, outLen, Kl);
    analyzeBranch<T, kDC, kCC>(xc, ys + outStride * c, dc, H, hs, first, outLen, Ks);
    advanceHistory<T, W>(dc, H, xc, inLen);
  }
  if (inLen % 2) *phaseIdx = *phaseIdx == 1 ? 0 : 1;
  *tapIdx = 0;
}

}  // namespace varn
