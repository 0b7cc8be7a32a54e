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

#include "analysis_bank_fast.h"
#include "bank_reference.h"

namespace {

using varn::advanceHistory;
using varn::Elem;
using varn::macc;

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

// Real coefficients take the register-blocked kernel; complex coefficients and the layouts it
// declines take the reference bank.
template <class T, bool kDC, bool kCC>
[[gnu::always_inline]] inline void analysisBank(const void *in, void *outLong, void *outShort, void *delayLine, void *sums,
                                                const void *longCoeffs, const void *shortCoeffs, int32_t *tapIdx,
                                                int32_t *phaseIdx, int32_t C, int32_t inLen, int32_t Kl, int32_t Ks) {
  if constexpr (!kCC) {
    if (varn::analysisBankRealCoeffs(static_cast<const T *>(in), static_cast<T *>(outLong), static_cast<T *>(outShort),
                                     static_cast<T *>(delayLine), static_cast<const T *>(longCoeffs),
                                     static_cast<const T *>(shortCoeffs), tapIdx, phaseIdx, C, inLen, Kl, Ks,
                                     kDC ? 2 : 1))
      return;
  }
  varn::referenceAnalysisBank<T, kDC, kCC>(in, outLong, outShort, delayLine, sums, longCoeffs, shortCoeffs, tapIdx,
                                           phaseIdx, C, inLen, Kl, Ks);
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
