// Analysis bank over real coefficients. For each block of outputs the input stream is split once
// by parity (even and odd positions), so every tap of both branches reads contiguous data; the
// outputs are then taken R vectors at a time, each lane one output (or one part of a complex
// output), the sums kept in registers over all taps of both filters. A lane's sum is
// 0 + h[0] x[0] + h[1] x[1] + ... in that order, as in the reference bank. The vector width is
// chosen once from the processor.
#include "analysis_bank_fast.h"

#include <atomic>
#include <cstring>

#include "bank_reference.h"
#include "simd/vector_unit.h"

namespace varn {
namespace {

constexpr int kBlock = 512, kMaxPhaseTaps = 64;

template <class T>
struct Frame {
  const T *x;
  T *outLong, *outShort, *delayLine;
  const T *hl, *hs;
  int32_t *tapIdx, *phaseIdx;
  int C, inLen, Kl, Ks, W;
};

// Lane sums for RR vectors starting at scalar g: out[g + lane] = sum over taps k of h[k] phase[k][g + lane].
template <class T, int V, int RR>
[[gnu::always_inline]] inline void vectorGroup(const T *const *phase, const T *hl, int tapsL, const T *hs, int tapsS,
                                               T *ol, T *os, long g) {
  typedef T vec __attribute__((vector_size(V * sizeof(T))));
  // Every lane's sum starts at +0, as the reference's cleared output does.
  vec aL[RR], aS[RR];
  for (int r = 0; r < RR; ++r) aL[r] = aS[r] = vec{};
  if (tapsL == tapsS) {
    for (int k = 0; k < tapsL; ++k) {
      // h - 0 broadcasts h unchanged (a negative zero stays negative).
      const vec bl = hl[k] - vec{}, bs = hs[k] - vec{};
      const T *p = phase[k] + g;
      for (int r = 0; r < RR; ++r) {
        vec xv;
        std::memcpy(&xv, p + r * V, sizeof xv);
        aL[r] += bl * xv;
        aS[r] += bs * xv;
      }
    }
  } else {
    for (int k = 0; k < tapsL; ++k) {
      const vec bl = hl[k] - vec{};
      vec xv;
      for (int r = 0; r < RR; ++r) {
        std::memcpy(&xv, phase[k] + g + r * V, sizeof xv);
        aL[r] += bl * xv;
      }
    }
    for (int k = 0; k < tapsS; ++k) {
      const vec bs = hs[k] - vec{};
      vec xv;
      for (int r = 0; r < RR; ++r) {
        std::memcpy(&xv, phase[k] + g + r * V, sizeof xv);
        aS[r] += bs * xv;
      }
    }
  }
  for (int r = 0; r < RR; ++r) {
    std::memcpy(ol + g + r * V, &aL[r], sizeof(vec));
    std::memcpy(os + g + r * V, &aS[r], sizeof(vec));
  }
}

template <class T, int V, int R>
[[gnu::always_inline]] inline void runBank(const Frame<T> &f) {
  const int K = f.Kl, W = f.W, H = 2 * K - 1;
  const int first = *f.phaseIdx == 1 ? 0 : 1;
  const int outLen = f.inLen / 2;
  const long inStride = static_cast<long>(f.inLen) * W, outStride = static_cast<long>(outLen) * W;
  T even[(kBlock + kMaxPhaseTaps) * 2], odd[(kBlock + kMaxPhaseTaps) * 2];
  const T *phase[2 * kMaxPhaseTaps];
  for (int k = 0; k < 2 * K; ++k) phase[k] = (k % 2 ? odd : even) + static_cast<long>(K - 1 - k / 2) * W;
  for (int c = 0; c < f.C; ++c) {
    const T *x = f.x + inStride * c;
    T *hist = f.delayLine + static_cast<long>(2 * K) * W * c;
    T *yl = f.outLong + outStride * c, *ys = f.outShort + outStride * c;
    for (int m0 = 0; m0 < outLen; m0 += kBlock) {
      const int m1 = m0 + kBlock < outLen ? m0 + kBlock : outLen;
      // even[i] is the stream at first + 2t, odd[i] at first + 2t - 1, t = m0 - (K - 1) + i;
      // positions before the frame come from the history.
      const int span = m1 - m0 + K - 1;
      long p = first + 2L * (m0 - (K - 1));
      int i = 0;
      for (; i < span && p - 1 < 0; ++i, p += 2)
        for (int w = 0; w < W; ++w) {
          even[i * W + w] = p < 0 ? hist[(H + p) * W + w] : x[p * W + w];
          odd[i * W + w] = hist[(H + p - 1) * W + w];
        }
      if (W == 1) {
        for (; i < span; ++i, p += 2) {
          even[i] = x[p];
          odd[i] = x[p - 1];
        }
      } else {
        for (; i < span; ++i, p += 2) {
          even[2 * i] = x[2 * p];
          even[2 * i + 1] = x[2 * p + 1];
          odd[2 * i] = x[2 * p - 2];
          odd[2 * i + 1] = x[2 * p - 1];
        }
      }
      T *ol = yl + static_cast<long>(m0) * W, *os = ys + static_cast<long>(m0) * W;
      const long n = static_cast<long>(m1 - m0) * W;
      long g = 0;
      for (; g + R * V <= n; g += R * V) vectorGroup<T, V, R>(phase, f.hl, 2 * f.Kl, f.hs, 2 * f.Ks, ol, os, g);
      for (; g + V <= n; g += V) vectorGroup<T, V, 1>(phase, f.hl, 2 * f.Kl, f.hs, 2 * f.Ks, ol, os, g);
      for (; g < n; ++g) {
        T al = 0, as = 0;
        for (int k = 0; k < 2 * f.Kl; ++k) al += f.hl[k] * phase[k][g];
        for (int k = 0; k < 2 * f.Ks; ++k) as += f.hs[k] * phase[k][g];
        ol[g] = al;
        os[g] = as;
      }
    }
    if (W == 1)
      advanceHistory<T, 1>(hist, H, x, f.inLen);
    else
      advanceHistory<T, 2>(hist, H, x, f.inLen);
  }
  if (f.inLen % 2) *f.phaseIdx = *f.phaseIdx == 1 ? 0 : 1;
  *f.tapIdx = 0;
}

// One build per vector unit; each sum's order is the same in all of them.
[[gnu::target("avx512f")]] void run512(const Frame<double> &f) { runBank<double, 8, 4>(f); }
[[gnu::target("avx512f")]] void run512(const Frame<float> &f) { runBank<float, 16, 4>(f); }
[[gnu::target("avx2")]] void run256(const Frame<double> &f) { runBank<double, 4, 4>(f); }
[[gnu::target("avx2")]] void run256(const Frame<float> &f) { runBank<float, 8, 4>(f); }
void run128(const Frame<double> &f) { runBank<double, 2, 4>(f); }
void run128(const Frame<float> &f) { runBank<float, 4, 4>(f); }

std::atomic<int> vectorLimitBits{0};

int vectorBits() {
  const int unitBytes = simd::vectorBytes(simd::processorVectorUnit()), best = unitBytes ? 8 * unitBytes : 128;
  const int limit = vectorLimitBits.load(std::memory_order_relaxed);
  return limit > 0 && limit < best ? limit : best;
}

template <class T>
bool run(const Frame<T> &f) {
  if (f.Kl < 1 || f.Kl > kMaxPhaseTaps || f.Ks < 1 || f.Ks > f.Kl || f.C < 0 || f.inLen < 0) return false;
  const int bits = vectorBits();
  if (bits >= 512)
    run512(f);
  else if (bits >= 256)
    run256(f);
  else
    run128(f);
  return true;
}

}  // namespace

int limitAnalysisVectorBits(int bits) { return vectorLimitBits.exchange(bits); }

bool analysisBankRealCoeffs(const double *x, double *outLong, double *outShort, double *delayLine,
                            const double *longCoeffs, const double *shortCoeffs, int32_t *tapIdx, int32_t *phaseIdx,
                            int32_t C, int32_t inLen, int32_t Kl, int32_t Ks, int W) {
  return run<double>({x, outLong, outShort, delayLine, longCoeffs, shortCoeffs, tapIdx, phaseIdx, C, inLen, Kl, Ks, W});
}

bool analysisBankRealCoeffs(const float *x, float *outLong, float *outShort, float *delayLine, const float *longCoeffs,
                            const float *shortCoeffs, int32_t *tapIdx, int32_t *phaseIdx, int32_t C, int32_t inLen,
                            int32_t Kl, int32_t Ks, int W) {
  return run<float>({x, outLong, outShort, delayLine, longCoeffs, shortCoeffs, tapIdx, phaseIdx, C, inLen, Kl, Ks, W});
}

}  // namespace varn
