// Two-channel filter banks of the wavelet blocks. Every filter holds 2K coefficients (K its
// polyphase length); callers pad an odd-length filter with a trailing zero.
//
// Synthesis: each branch is upsampled by 2 (a zero after every sample) and filtered; the two
// results are added. In polyphase form output 2n + p of a branch is sum_k h[2k + p] x[n - k].
// A branch's state holds its last K - 1 inputs per channel (oldest first) in K elements. Each
// output sums the long branch's terms, then the short branch's, tap by tap from 0.
//
// Analysis: each branch filters the input and keeps the outputs at even positions of the whole
// stream. The delay line holds the last 2Kl - 1 inputs per channel (oldest first); the phase
// index is 1 while the next input sits at an even position. The tap index and the partial sums
// are not needed by this layout and stay as reset.
//
// Complex data and coefficients are interleaved (re, im). Sums run over k in ascending order.
#include <dsp_varn.h>

#include <cstring>

namespace {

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

// One synthesis branch added into out (2n outputs), tap by tap so that the loop over the outputs
// vectorises: out[2i + p] += h[2k + p] x[i - k] for k ascending, in blocks of outputs that stay in
// the first-level cache. The history has K - 1 elements.
template <class T, bool kDC, bool kCC>
[[gnu::always_inline]] inline void synthesizeBranch(const T *x, T *out, const T *hist, const T *h, int n, int K) {
  constexpr int W = Elem<T, kDC>::kWidth;
  constexpr int HW = kCC ? 2 : 1;
  constexpr int kBlock = 256;
  const int H = K - 1;
  for (int i0 = 0; i0 < n; i0 += kBlock) {
    const int i1 = i0 + kBlock < n ? i0 + kBlock : n;
    for (int k = 0; k < K; ++k)
      for (int p = 0; p < 2; ++p) {
        const T *hk = h + static_cast<long>(2 * k + p) * HW;
        // Outputs i < k read the history.
        const int split = k < i0 ? i0 : (k > i1 ? i1 : k);
        for (int i = i0; i < split; ++i) macc<T, kDC, kCC>(out + static_cast<long>(2 * i + p) * W, hk, hist + static_cast<long>(H + i - k) * W);
        for (int i = split; i < i1; ++i) macc<T, kDC, kCC>(out + static_cast<long>(2 * i + p) * W, hk, x + static_cast<long>(i - k) * W);
      }
  }
}

template <class T, bool kDC, bool kCC>
[[gnu::always_inline]] inline void synthesisBank(const void *inLong, const void *inShort, void *out, void *longStates, void *shortStates,
                   const void *longCoeffs, const void *shortCoeffs, int32_t *longIdx, int32_t *shortIdx,
                   int32_t C, int32_t inLen, int32_t Kl, int32_t Ks) {
  constexpr int W = Elem<T, kDC>::kWidth;
  const T *xl = static_cast<const T *>(inLong), *xs = static_cast<const T *>(inShort);
  T *y = static_cast<T *>(out);
  T *sl = static_cast<T *>(longStates), *ss = static_cast<T *>(shortStates);
  const T *hl = static_cast<const T *>(longCoeffs), *hs = static_cast<const T *>(shortCoeffs);
  const long inStride = static_cast<long>(inLen) * W;
  for (int c = 0; c < C; ++c) {
    T *yc = y + 2 * inStride * c;
    std::memset(yc, 0, sizeof(T) * 2 * inStride);
    T *slc = sl + static_cast<long>(Kl) * W * c, *ssc = ss + static_cast<long>(Ks) * W * c;
    if (Kl > 0) {
      synthesizeBranch<T, kDC, kCC>(xl + inStride * c, yc, slc, hl, inLen, Kl);
      advanceHistory<T, W>(slc, Kl - 1, xl + inStride * c, inLen);
    }
    if (Ks > 0) {
      synthesizeBranch<T, kDC, kCC>(xs + inStride * c, yc, ssc, hs, inLen, Ks);
      advanceHistory<T, W>(ssc, Ks - 1, xs + inStride * c, inLen);
    }
  }
  *longIdx = 0;
  *shortIdx = 0;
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
  std::memset(out, 0, sizeof(T) * W * outLen);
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
[[gnu::always_inline]] inline void analysisBank(const void *in, void *outLong, void *outShort, void *delayLine, void *sums,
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

}  // namespace

extern "C" {

// Each routine is built for the 256-bit vector unit as well, chosen once from the processor; the
// order of every sum is the same in both builds.
#define VARN_CLONES __attribute__((target_clones("avx2", "default")))
#define VARN_SYNTHESIS(suffix, T, dc, cc)                                                                   \
  VARN_CLONES void VKDSP_2ChSBank_DF_##suffix(const void *inLong, const void *inShort, void *out, void *longStates,     \
                                  void *shortStates, const void *longCoeffs, const void *shortCoeffs,       \
                                  int32_t *longIdx, int32_t *shortIdx, int32_t C, int32_t inLen, int32_t Kl, \
                                  int32_t Ks) {                                                             \
    synthesisBank<T, dc, cc>(inLong, inShort, out, longStates, shortStates, longCoeffs, shortCoeffs,        \
                             longIdx, shortIdx, C, inLen, Kl, Ks);                                          \
  }
#define VARN_ANALYSIS(suffix, T, dc, cc)                                                                     \
  VARN_CLONES void VKDSP_2ChABank_Fr_DF_##suffix(const void *in, void *outLong, void *outShort, void *delayLine,         \
                                     void *sums, const void *longCoeffs, const void *shortCoeffs,           \
                                     int32_t *tapIdx, int32_t *phaseIdx, int32_t C, int32_t inLen,          \
                                     int32_t Kl, int32_t Ks) {                                               \
    analysisBank<T, dc, cc>(in, outLong, outShort, delayLine, sums, longCoeffs, shortCoeffs, tapIdx,        \
                            phaseIdx, C, inLen, Kl, Ks);                                                     \
  }

VARN_SYNTHESIS(DD, double, false, false)
VARN_SYNTHESIS(ZD, double, true, false)
VARN_SYNTHESIS(ZZ, double, true, true)
VARN_SYNTHESIS(RR, float, false, false)
VARN_SYNTHESIS(CR, float, true, false)
VARN_SYNTHESIS(CC, float, true, true)
VARN_ANALYSIS(DD, double, false, false)
VARN_ANALYSIS(ZD, double, true, false)
VARN_ANALYSIS(ZZ, double, true, true)
VARN_ANALYSIS(RR, float, false, false)
VARN_ANALYSIS(CR, float, true, false)
VARN_ANALYSIS(CC, float, true, true)

}  // extern "C"
