// Delay and interpolation kernels of the floating-point caches: linear, FIR (polyphase) and
// Farrow interpolation on the circular buffer "BUFF", one step over every channel, sample and tap.
//
// Each kernel writes its intermediate values in a fixed order (difference, product, sum), so every
// output bit is fixed by the element type; complex samples are (re, im) pairs as the host lays
// them out, multiplied by real fractions and coefficients part by part.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "kernels/element_arith.h"
#include "simd/vector_unit.h"

namespace vardelay::kernels {

using digitalfilter::kernels::Complex;
using digitalfilter::kernels::isComplex;
using digitalfilter::kernels::productPromoted;
using digitalfilter::kernels::productScaled;
using digitalfilter::kernels::zeroOf;

// Everything one step reads and writes; sizes as the start (or a variable-size step) set them.
template <class T, class R>
struct VfdState {
  const T *input = nullptr;  // mFrameLen x mNumChans, channel after channel
  T *output = nullptr;       // mFrameLen x mNumChans x mNumTaps
  const R *delay = nullptr;  // mDelayStride rows x mNumTaps columns
  T *buff = nullptr;         // mNumChans segments of mBuffLen
  int32_t *buffOffset = nullptr;
  const R *coeffs = nullptr;  // FIR: mFiltLen x mPhases; Farrow: mFiltLen x mFiltLen
  T *polyCoeffs = nullptr;    // Farrow: mFiltLen branch outputs
  R *fracVect = nullptr;      // one fraction per tap
  // Optional scratch of timelineScratchSize elements: the FIR step with shared delays lays the
  // buffer and the frame out in it slot by slot and gathers outputs there (real samples, direct
  // feedthrough).
  T *slotMajor = nullptr;
  int32_t numChans = 0, numTaps = 1, frameLen = 0, buffLen = 0, delayStride = 1;
  int32_t filtLen = 0, phases = 0, minDelay = 0, maxDelay = 0;
  bool delayPerSample = false, delayPerChan = false, directFeed = true;
  bool option2 = false;  // small-delay action 2 of the FIR or Farrow mode
  // Called for every NaN delay read; the step goes on.
  void (*onNaN)(void *ctx) = nullptr;
  void *nanCtx = nullptr;
};

// std::floor, bit for bit, without a library call where the value is below 2^52 (2^23 for single)
// in magnitude: there it truncates through a 64-bit integer and steps down for negative fractions.
// Larger magnitudes are whole already; NaN and infinities go to std::floor.
template <class R>
inline R floorOf(R v) {
  constexpr R big = sizeof(R) == sizeof(float) ? R(8388608.0f) : R(4503599627370496.0);
  if (v < big && v > -big) {
    R t = static_cast<R>(static_cast<int64_t>(v));
    if (t > v) t -= R(1);
    // floor(-0.0) is -0.0; floor of a value in (0, 1) is +0.0.
    if (t == R(0)) return v == R(0) ? v : R(0);
    return t;
  }
  return std::floor(v);
}

// Nearest integer with halves up; a single value is widened to double first.
template <class R>
inline int nearestInt(R v) {
  return static_cast<int>(floorOf(static_cast<double>(v) + 0.5));
}

// Reads delay element idx for tap t: the integer delay the steps use (less one frame without
// direct feedthrough) and, in fracVect[t], the fraction. A NaN delay keeps the previous fraction
// and gives 0.
template <class T, class R>
inline uint16_t clipDelay(const VfdState<T, R> &s, int idx, int t) {
  const R v = s.delay[idx];
  const R fl = floorOf(v);
  if (std::isnan(fl)) {
    if (s.onNaN) s.onNaN(s.nanCtx);
    return 0;
  }
  R holdInt = fl;
  const R minV = static_cast<R>(s.minDelay), maxV = static_cast<R>(s.maxDelay);
  uint16_t d;
  if (holdInt < minV) {
    s.fracVect[t] = R(0);
    d = static_cast<uint16_t>(s.minDelay);
  } else if (holdInt >= maxV) {
    s.fracVect[t] = R(0);
    d = static_cast<uint16_t>(s.maxDelay);
  } else {
    d = static_cast<uint16_t>(fl);
    holdInt = static_cast<R>(d);
    R fracWork = v;
    fracWork -= holdInt;
    s.fracVect[t] = fracWork;
  }
  if (!s.directFeed) d = static_cast<uint16_t>(d - s.frameLen);
  return d;
}

// One output of the linear step: x0 + f (x1 - x0), x0 the sample d behind the write position w.
template <class T, class R>
inline T linearStep(const VfdState<T, R> &s, uint16_t d, const T *seg, int w, R f) {
  int p = w - d;
  if (p < 0) p += s.buffLen;
  const int q = p > 0 ? p - 1 : s.buffLen - 1;
  const T x0 = seg[p], x1 = seg[q];
  T accIn = x1;
  accIn = accIn - x0;
  T prod = productScaled(accIn, f);
  prod = x0 + prod;
  return prod;
}

// Sum over i of seg[s - i] * c[i], i = 0 .. n-1, walking back through the circular segment in two
// contiguous runs; the terms are added in the order of i.
template <class T, class R>
inline T windowSum(const T *seg, int start, int L, const R *c, int n) {
  T acc = zeroOf<T>();
  const int first = start + 1 < n ? start + 1 : n;
  int i = 0;
  const T *x = seg + start;
  for (; i + 4 <= first; i += 4) {
    acc = acc + productScaled(x[-i], c[i]);
    acc = acc + productScaled(x[-i - 1], c[i + 1]);
    acc = acc + productScaled(x[-i - 2], c[i + 2]);
    acc = acc + productScaled(x[-i - 3], c[i + 3]);
  }
  for (; i < first; ++i) acc = acc + productScaled(x[-i], c[i]);
  for (; i < n; ++i) acc = acc + productScaled(seg[start - i + L], c[i]);  // past the segment start
  return acc;
}

// The coefficient phase nearest the fraction f (f * phases, halves rounded up) and the carry into
// the next whole delay where it rounds to `phases`, which is phase 0 of one sample more.
struct NearestPhase {
  int phase, carry;
};
template <class T, class R>
inline NearestPhase nearestPhase(const VfdState<T, R> &s, R f) {
  const int ph = nearestInt<R>(f * static_cast<R>(s.phases));
  return {ph % s.phases, ph == s.phases ? 1 : 0};
}

template <class T, class R>
inline T firStep(const VfdState<T, R> &s, uint16_t d, const T *seg, int w, R f) {
  const int half = s.filtLen / 2;
  if (d < half - 1) return linearStep(s, d, seg, w, f);
  const NearestPhase p = nearestPhase(s, f);
  const uint16_t d2 = static_cast<uint16_t>(d + p.carry);
  int start = w + half - d2 - 1;
  if (start < 0) start += s.buffLen;
  return windowSum(seg, start, s.buffLen, s.coeffs + static_cast<size_t>(s.filtLen) * p.phase, s.filtLen);
}

template <class T, class R>
inline T farrowStep(const VfdState<T, R> &s, uint16_t d, const T *seg, int w, R f) {
  const int n = s.filtLen;
  const int half = (n - 1) / 2;
  int start, g;
  if (d < half) {
    start = w;
    g = half - d;
  } else {
    start = w - (d - half);
    g = 0;
  }
  if (start < 0) start += s.buffLen;
  for (int i = 0; i < n; ++i)
    s.polyCoeffs[i] = windowSum(seg, start, s.buffLen, s.coeffs + static_cast<size_t>(i) * n, n);
  T mult = s.polyCoeffs[0];
  T polyVal = mult;
  if (s.option2) {
    // The evaluation point less the window's shortfall, held in the sample type.
    const R holdInt = static_cast<R>(g);
    T mu = digitalfilter::kernels::widen<T>(f);
    if constexpr (isComplex<T>) {
      mu.re -= holdInt;
    } else {
      mu -= holdInt;
    }
    for (int i = 1; i < n; ++i) {
      polyVal = productPromoted(mult, mu);
      polyVal = polyVal + s.polyCoeffs[i];
      mult = polyVal;
    }
  } else {
    for (int i = 1; i < n; ++i) {
      polyVal = productScaled(mult, f);
      polyVal = polyVal + s.polyCoeffs[i];
      mult = polyVal;
    }
  }
  return polyVal;
}

enum class Interp { kLinear, kFir, kFarrow };

// FIR outputs of sample n for channels c0 .. c0+G-1 that share one delay: the same phase and
// window for every channel, the channels side by side so their sums run independently; each
// channel's terms are still added in the order of i.
template <int G, class T, class R>
inline void firGroup(const VfdState<T, R> &s, uint16_t d, int w, R f, int c0, int n) {
  const int L = s.buffLen, half = s.filtLen / 2;
  const size_t F = static_cast<size_t>(s.frameLen);
  if (d < half - 1) {
    for (int g = 0; g < G; ++g)
      s.output[(c0 + g) * F + n] = linearStep(s, d, s.buff + static_cast<size_t>(c0 + g) * L, w, f);
    return;
  }
  const NearestPhase np = nearestPhase(s, f);
  const int ph = np.phase;
  const uint16_t d2 = static_cast<uint16_t>(d + np.carry);
  int start = w + half - d2 - 1;
  if (start < 0) start += L;
  const R *c = s.coeffs + static_cast<size_t>(s.filtLen) * ph;
  const T *base = s.buff + static_cast<size_t>(c0) * L;
  T acc[G];
  for (int g = 0; g < G; ++g) acc[g] = zeroOf<T>();
  // Two contiguous runs: positions start down to 0, then from the segment end downward.
  const int first = start + 1 < s.filtLen ? start + 1 : s.filtLen;
  int i = 0;
  for (; i < first; ++i) {
    const R h = c[i];
    const T *x = base + (start - i);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) acc[g] = acc[g] + productScaled(x[static_cast<size_t>(g) * L], h);
  }
  for (; i < s.filtLen; ++i) {
    const R h = c[i];
    const T *x = base + (start - i + L);
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) acc[g] = acc[g] + productScaled(x[static_cast<size_t>(g) * L], h);
  }
  for (int g = 0; g < G; ++g) s.output[(c0 + g) * F + n] = acc[g];
}

// FIR step when every channel uses the same delays (one delay for the step, or one column of
// delays for the frame) and there is one tap: sample by sample across the channels. The results
// are those of the channel-by-channel loop, whose channels never meet.
template <class T, class R>
inline uint16_t sharedDelay(const VfdState<T, R> &s, int idx) {
  const uint16_t d = clipDelay(s, idx, 0);
  // Each channel reads the delay in the channel-by-channel loop: a NaN is reported as often.
  if (s.onNaN && std::isnan(s.delay[idx]))  // the floor of a value is NaN only for NaN
    for (int c = 1; c < s.numChans; ++c) s.onNaN(s.nanCtx);
  return d;
}

template <class T, class R>
void runFirSharedDelays(const VfdState<T, R> &s) {
  const int N = s.numChans, F = s.frameLen, L = s.buffLen;
  uint16_t d = 0;
  if (!s.delayPerSample) d = clipDelay(s, 0, 0);
  int w = *s.buffOffset;
  for (int n = 0; n < F; ++n) {
    if (s.delayPerSample) d = sharedDelay(s, n);
    if (w == L) w = 0;
    if (s.directFeed)
      for (int c = 0; c < N; ++c) s.buff[static_cast<size_t>(c) * L + w] = s.input[static_cast<size_t>(c) * F + n];
    const R f = s.fracVect[0];
    int c0 = 0;
    for (; c0 + 8 <= N; c0 += 8) firGroup<8>(s, d, w, f, c0, n);
    for (; c0 + 4 <= N; c0 += 4) firGroup<4>(s, d, w, f, c0, n);
    for (; c0 < N; ++c0) firGroup<1>(s, d, w, f, c0, n);
    ++w;
  }
  if (s.directFeed && L > 0) {
    int p = *s.buffOffset + F;
    while (p >= L) p -= L;
    *s.buffOffset = p;
  }
}

// The FIR step with delays shared by every channel, on a slot-major timeline (real samples,
// direct feedthrough). Row k of the timeline holds every channel's sample side by side: rows 0 to
// L-1 the buffer's history, oldest first, rows L to L+F-1 the frame. At sample n the circular
// position that holds the sample of age j reads row L+n-j, so a window's products for all channels
// are contiguous loads, and two samples' windows can run together. Each channel still adds its
// terms in the order of the filter taps; outputs, buffer and write position are those of
// runFirSharedDelays, bit for bit.

// Samples whose delays are read ahead of their sums, and the scratch the step needs.
inline constexpr int kTimelineChunk = 64;
inline size_t timelineScratchSize(int numChans, int buffLen, int frameLen) {
  return static_cast<size_t>(numChans) * (static_cast<size_t>(buffLen) + frameLen + kTimelineChunk);
}

// The window of one sample: ages j0, j0+1, ... (mod L) times c[0], c[1], ... for channels
// c0 .. c0+G-1; top is the row of age 0.
template <int G, class T, class R>
inline void timelineWindowSum(const T *rows, int N, int c0, int top, int j0, int L, const R *c, int m, T *out) {
  T acc[G];
  for (int g = 0; g < G; ++g) acc[g] = zeroOf<T>();
  const int first = L - j0 < m ? L - j0 : m;
  int i = 0;
  for (; i < first; ++i) {
    const T h = c[i];
    const T *x = rows + static_cast<size_t>(top - j0 - i) * N + c0;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) acc[g] = acc[g] + x[g] * h;
  }
  for (; i < m; ++i) {  // ages past L - 1 wrap to the newest samples, as the circular reads do
    const T h = c[i];
    const T *x = rows + static_cast<size_t>(top - (j0 + i - L)) * N + c0;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) acc[g] = acc[g] + x[g] * h;
  }
  for (int g = 0; g < G; ++g) out[g] = acc[g];
}

// K samples' windows that do not wrap, side by side: independent sums, each in tap order. Window
// k's newest tap is row top[k]; its outputs go to out + k N.
template <int K, int G, class T, class R>
inline void timelineWindowSums(int N, int c0, const T *const *top, const R *const *c, int m, T *out) {
  T acc[K][G];
  for (int k = 0; k < K; ++k)
    for (int g = 0; g < G; ++g) acc[k][g] = zeroOf<T>();
  for (int i = 0; i < m; ++i) {
#pragma GCC unroll 4
    for (int k = 0; k < K; ++k) {
      const T h = c[k][i];
      const T *x = top[k] - static_cast<size_t>(i) * N + c0;
#pragma GCC unroll 8
      for (int g = 0; g < G; ++g) acc[k][g] = acc[k][g] + x[g] * h;
    }
  }
  for (int k = 0; k < K; ++k)
    for (int g = 0; g < G; ++g) out[static_cast<size_t>(k) * N + c0 + g] = acc[k][g];
}

// Moves between channel-major and slot-major layouts: count samples of channels c .. c+3 (channel
// streams `stride` apart) to or from rows of N, four samples by four channels per 4 x 4
// transpose in 256-bit registers (copies only).
__attribute__((target("avx2"))) inline void channelsToRows4(const double *x, size_t stride, double *rows, int N,
                                                            int count) {
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    const __m256d a = _mm256_loadu_pd(x + k), b = _mm256_loadu_pd(x + stride + k);
    const __m256d c = _mm256_loadu_pd(x + 2 * stride + k), d = _mm256_loadu_pd(x + 3 * stride + k);
    const __m256d t0 = _mm256_unpacklo_pd(a, b), t1 = _mm256_unpackhi_pd(a, b);
    const __m256d t2 = _mm256_unpacklo_pd(c, d), t3 = _mm256_unpackhi_pd(c, d);
    double *r = rows + static_cast<size_t>(k) * N;
    _mm256_storeu_pd(r, _mm256_permute2f128_pd(t0, t2, 0x20));
    _mm256_storeu_pd(r + N, _mm256_permute2f128_pd(t1, t3, 0x20));
    _mm256_storeu_pd(r + 2 * N, _mm256_permute2f128_pd(t0, t2, 0x31));
    _mm256_storeu_pd(r + 3 * N, _mm256_permute2f128_pd(t1, t3, 0x31));
  }
  for (; k < count; ++k)
    for (int j = 0; j < 4; ++j) rows[static_cast<size_t>(k) * N + j] = x[j * stride + k];
}

__attribute__((target("avx2"))) inline void rowsToChannels4(const double *rows, int N, double *y, size_t stride,
                                                            int count) {
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    const double *r = rows + static_cast<size_t>(k) * N;
    const __m256d a = _mm256_loadu_pd(r), b = _mm256_loadu_pd(r + N);
    const __m256d c = _mm256_loadu_pd(r + 2 * N), d = _mm256_loadu_pd(r + 3 * N);
    const __m256d t0 = _mm256_unpacklo_pd(a, b), t1 = _mm256_unpackhi_pd(a, b);
    const __m256d t2 = _mm256_unpacklo_pd(c, d), t3 = _mm256_unpackhi_pd(c, d);
    _mm256_storeu_pd(y + k, _mm256_permute2f128_pd(t0, t2, 0x20));
    _mm256_storeu_pd(y + stride + k, _mm256_permute2f128_pd(t1, t3, 0x20));
    _mm256_storeu_pd(y + 2 * stride + k, _mm256_permute2f128_pd(t0, t2, 0x31));
    _mm256_storeu_pd(y + 3 * stride + k, _mm256_permute2f128_pd(t1, t3, 0x31));
  }
  for (; k < count; ++k)
    for (int j = 0; j < 4; ++j) y[j * stride + k] = rows[static_cast<size_t>(k) * N + j];
}

// The windows of a chunk of samples with a delay each, as clipDelay and the window rule of
// runFirSharedDelaysTimelineBody take them, in one loop the 256-bit build runs four samples at a
// time (floor is exact, so the values are those of the scalar reads). A chunk with a NaN delay is
// left to the scalar reads (false), which report it and keep the previous fraction.
template <class T, class R>
inline bool chunkWindowsWide(const VfdState<T, R> &s, int n0, int count, int half, int *linear, int *ages, int *phases,
                             R *fracs) {
  const R *v = s.delay + n0;
  bool anyNaN = false;
  for (int k = 0; k < count; ++k) anyNaN |= std::isnan(v[k]);
  if (anyNaN || count < 1) return false;
  const R minV = static_cast<R>(s.minDelay), maxV = static_cast<R>(s.maxDelay), P = static_cast<R>(s.phases);
  const int L = s.buffLen;
  for (int k = 0; k < count; ++k) {
    const R fl = std::floor(v[k]);
    const bool lo = fl < minV, hi = !lo && fl >= maxV;
    const int d = lo ? s.minDelay : hi ? s.maxDelay : static_cast<int>(fl);
    const R f = lo || hi ? R(0) : v[k] - fl;
    const int ph0 = static_cast<int>(std::floor(static_cast<double>(f * P) + 0.5));
    const int carry = ph0 == s.phases ? 1 : 0;
    const int isLinear = d < half - 1 ? 1 : 0;
    const int j0 = d + carry + 1 - half;
    linear[k] = isLinear;
    ages[k] = isLinear ? d : j0;
    phases[k] = isLinear || carry ? 0 : ph0;
    fracs[k] = f;
  }
  for (int k = 0; k < count; ++k)
    while (!linear[k] && ages[k] >= L) ages[k] -= L;
  s.fracVect[0] = fracs[count - 1];
  return true;
}

// Wide: built inside the 256-bit function (the layout moves of double samples use its registers).
template <bool Wide, class T, class R>
void runFirSharedDelaysTimelineBody(const VfdState<T, R> &s) {
  const int N = s.numChans, F = s.frameLen, L = s.buffLen, m = s.filtLen, half = m / 2;
  T *rows = s.slotMajor;                                      // L + F rows of N
  T *gathered = rows + static_cast<size_t>(L + F) * N;        // kTimelineChunk rows of N outputs
  const int w0 = *s.buffOffset == L ? 0 : *s.buffOffset;      // position of the frame's first sample
  for (int c = 0; c < N; ++c) {
    const T *seg = s.buff + static_cast<size_t>(c) * L;
    for (int a = 0; a < L; ++a) {                              // age a before the frame: row L-1-a
      int p = w0 - 1 - a;
      if (p < 0) p += L;
      rows[static_cast<size_t>(L - 1 - a) * N + c] = seg[p];
    }
  }
  // Each sample's window, as runFirSharedDelays takes it (sample n0 + k of the chunk in entry k):
  // a linear step (small delay, the delay in ages[k]) or the sum whose newest tap has age ages[k]
  // (d2 + 1 - half, after the carry) over the coefficients of phase phases[k].
  constexpr int kChunk = kTimelineChunk;
  int linear[kChunk], ages[kChunk], phases[kChunk];
  R fracs[kChunk];
  auto windowOf = [&](int k, uint16_t d, R f) {
    fracs[k] = f;
    if (d < half - 1) {
      linear[k] = 1;
      ages[k] = d;
      phases[k] = 0;
      return;
    }
    const NearestPhase np = nearestPhase(s, f);
    const uint16_t d2 = static_cast<uint16_t>(d + np.carry);
    int j0 = d2 + 1 - half;
    while (j0 >= L) j0 -= L;
    linear[k] = 0;
    ages[k] = j0;
    phases[k] = np.phase;
  };
  int n0 = 0;
  auto linearOf = [&](int k, T *out) {
    // linearStep: x0 the sample d behind the newest, x1 the one before it (ages wrap as the
    // circular reads do).
    const int d = ages[k], n = n0 + k;
    const int age0 = d < L ? d : d - L;
    const int age1 = age0 + 1 < L ? age0 + 1 : 0;
    const T *x0 = rows + static_cast<size_t>(L + n - age0) * N, *x1 = rows + static_cast<size_t>(L + n - age1) * N;
    for (int c = 0; c < N; ++c) {
      T accIn = x1[c];
      accIn = accIn - x0[c];
      T prod = productScaled(accIn, fracs[k]);
      out[c] = x0[c] + prod;
    }
  };
  // Outputs of the chunk's samples gather in rows of N (sample n0 + k in row k).
  auto single = [&](int k) {
    T *out = gathered + static_cast<size_t>(k) * N;
    if (linear[k]) return linearOf(k, out);
    const R *cf = s.coeffs + static_cast<size_t>(m) * phases[k];
    const int top = L + n0 + k, j0 = ages[k];
    int c0 = 0;
    for (; c0 + 8 <= N; c0 += 8) timelineWindowSum<8>(rows, N, c0, top, j0, L, cf, m, out + c0);
    for (; c0 + 4 <= N; c0 += 4) timelineWindowSum<4>(rows, N, c0, top, j0, L, cf, m, out + c0);
    for (; c0 < N; ++c0) timelineWindowSum<1>(rows, N, c0, top, j0, L, cf, m, out + c0);
  };
  // Delays are read (and NaN reported) sample by sample, a chunk ahead of the sums.
  uint16_t d = 0;
  if (!s.delayPerSample) d = clipDelay(s, 0, 0);
  for (; n0 < F; n0 += kChunk) {
    const int count = F - n0 < kChunk ? F - n0 : kChunk;
    // The chunk's frame rows, channel by channel (each channel's samples read in order).
    int cIn = 0;
    if constexpr (Wide && std::is_same_v<T, double>)
      for (; cIn + 4 <= N; cIn += 4)
        channelsToRows4(s.input + static_cast<size_t>(cIn) * F + n0, static_cast<size_t>(F),
                        rows + static_cast<size_t>(L + n0) * N + cIn, N, count);
    for (int c = cIn; c < N; ++c) {
      const T *x = s.input + static_cast<size_t>(c) * F + n0;
      T *to = rows + static_cast<size_t>(L + n0) * N + c;
      for (int k = 0; k < count; ++k) to[static_cast<size_t>(k) * N] = x[k];
    }
    bool done = false;
    if constexpr (Wide) done = s.delayPerSample && chunkWindowsWide(s, n0, count, half, linear, ages, phases, fracs);
    for (int k = 0; !done && k < count; ++k) {
      if (s.delayPerSample) d = sharedDelay(s, n0 + k);
      windowOf(k, d, s.fracVect[0]);
    }
    // Two samples at a time where neither is a linear step or wraps; the others one by one.
    constexpr int K = 2;
    int k = 0;
    while (k < count) {
      bool together = k + K <= count;
      for (int j = 0; together && j < K; ++j) together = !linear[k + j] && ages[k + j] + m <= L;
      if (!together) {
        single(k++);
        continue;
      }
      const T *top[K];
      const R *cf[K];
      for (int j = 0; j < K; ++j) {
        top[j] = rows + static_cast<size_t>(L + n0 + k + j - ages[k + j]) * N;
        cf[j] = s.coeffs + static_cast<size_t>(m) * phases[k + j];
      }
      T *out = gathered + static_cast<size_t>(k) * N;
      int c0 = 0;
      for (; c0 + 8 <= N; c0 += 8) timelineWindowSums<K, 8>(N, c0, top, cf, m, out);
      for (; c0 + 4 <= N; c0 += 4) timelineWindowSums<K, 4>(N, c0, top, cf, m, out);
      for (; c0 < N; ++c0) timelineWindowSums<K, 1>(N, c0, top, cf, m, out);
      k += K;
    }
    int cOut = 0;
    if constexpr (Wide && std::is_same_v<T, double>)
      for (; cOut + 4 <= N; cOut += 4)
        rowsToChannels4(gathered + cOut, N, s.output + static_cast<size_t>(cOut) * F + n0, static_cast<size_t>(F), count);
    for (int c = cOut; c < N; ++c) {
      T *y = s.output + static_cast<size_t>(c) * F + n0;
      const T *from = gathered + c;
      for (int j = 0; j < count; ++j) y[j] = from[static_cast<size_t>(j) * N];
    }
  }
  // The buffer as the frame leaves it: position p holds the sample of age (wLast - p) mod L.
  const int wLast = F > 0 ? (w0 + F - 1) % L : w0;
  for (int c = 0; c < N; ++c) {
    T *seg = s.buff + static_cast<size_t>(c) * L;
    for (int a = 0; a < L && F > 0; ++a) {
      int p = wLast - a;
      if (p < 0) p += L;
      seg[p] = rows[static_cast<size_t>(L + F - 1 - a) * N + c];
    }
  }
  if (L > 0) {
    int p = *s.buffOffset + F;
    while (p >= L) p -= L;
    *s.buffOffset = p;
  }
}

// The same compiled for 256-bit vectors (the sums and every call inlined into it), chosen at run
// time where the processor has them. No fused multiply-add: the unit adds the same products in
// the same order, two to four channels per instruction.
template <class T, class R>
__attribute__((target("avx2"), flatten)) void runFirSharedDelaysTimeline256(const VfdState<T, R> &s) {
  runFirSharedDelaysTimelineBody<true>(s);
}

template <class T, class R>
void runFirSharedDelaysTimeline(const VfdState<T, R> &s) {
  static const bool wide = simd::hasVectorUnit(simd::VectorUnit::Bits256);
  if (wide) return runFirSharedDelaysTimeline256(s);
  runFirSharedDelaysTimelineBody<false>(s);
}

// One step of the mode over every channel, sample and tap (the frame loop).
template <Interp M, class T, class R>
void runStep(const VfdState<T, R> &s, uint16_t *list) {
  const int N = s.numChans, F = s.frameLen, L = s.buffLen, taps = s.numTaps;
  if constexpr (M == Interp::kFir) {
    if (taps == 1 && !s.delayPerChan && (!s.delayPerSample || s.delayStride == F)) {
      if constexpr (!isComplex<T>) {
        if (s.slotMajor && s.directFeed && s.buffLen > 0) return runFirSharedDelaysTimeline(s);
      }
      return runFirSharedDelays(s);
    }
  }
  if (!s.delayPerSample && !s.delayPerChan)
    for (int t = 0; t < taps; ++t) list[t] = clipDelay(s, t * s.delayStride, t);
  int r = 0, k = 0;
  const size_t tapStride = static_cast<size_t>(F) * N;
  for (int c = 0; c < N; ++c) {
    T *seg = s.buff + static_cast<size_t>(c) * L;
    int w = *s.buffOffset;
    if (s.delayPerChan) {
      for (int t = 0; t < taps; ++t) list[t] = clipDelay(s, r + t * s.delayStride, t);
      ++r;
    }
    for (int n = 0; n < F; ++n) {
      if (s.delayPerSample) {
        for (int t = 0; t < taps; ++t) list[t] = clipDelay(s, r + t * s.delayStride, t);
        ++r;
      }
      if (w == L) w = 0;
      if (s.directFeed) seg[w] = s.input[k];
      for (int t = 0; t < taps; ++t) {
        T y;
        if constexpr (M == Interp::kLinear) {
          y = linearStep(s, list[t], seg, w, s.fracVect[t]);
        } else if constexpr (M == Interp::kFir) {
          y = firStep(s, list[t], seg, w, s.fracVect[t]);
        } else {
          y = farrowStep(s, list[t], seg, w, s.fracVect[t]);
        }
        s.output[k + t * tapStride] = y;
      }
      ++k;
      ++w;
    }
    if (s.delayPerSample && s.delayStride == F) r -= F;
  }
  if (s.directFeed && L > 0) {
    int p = *s.buffOffset + F;
    while (p >= L) p -= L;
    *s.buffOffset = p;
  }
}

// ---- Direct-read set: the current frame is read from the input, the buffer only for the past ----

// The delay read of the direct set: the fraction goes to fracVect[0]; no frame reduction.
template <class T, class R>
inline uint16_t clipDelayScalar(const VfdState<T, R> &s, int idx) {
  VfdState<T, R> one = s;
  one.directFeed = true;
  return clipDelay(one, idx, 0);
}

// Sample p of the channel relative to the frame start: the input for p >= 0, the buffer before.
template <class T, class R>
struct DirectSamples {
  const T *in;
  const T *seg;
  int off, L;
  T operator()(int p) const {
    if (p >= 0) return in[p];
    int q = off + p;
    if (q < 0) q += L;
    return seg[q];
  }
};

template <class T, class R>
inline T linearDirect(const DirectSamples<T, R> &x, uint16_t d, int n, R f) {
  const T x0 = x(n - d), x1 = x(n - d - 1);
  T accIn = x1;
  accIn = accIn - x0;
  T prod = productScaled(accIn, f);
  prod = x0 + prod;
  return prod;
}

template <class T, class R>
inline T firDirect(const VfdState<T, R> &s, const DirectSamples<T, R> &x, uint16_t d, int n, R f) {
  const int half = s.filtLen / 2;
  if (d < half - 1) return linearDirect(x, d, n, f);
  const NearestPhase np = nearestPhase(s, f);
  const uint16_t d2 = static_cast<uint16_t>(d + np.carry);
  const R *c = s.coeffs + static_cast<size_t>(s.filtLen) * np.phase;
  T acc = zeroOf<T>();
  const int p = n + half - 1 - d2;
  for (int i = 0; i < s.filtLen; ++i) acc = acc + productScaled(x(p - i), c[i]);
  return acc;
}

template <class T, class R>
inline T farrowDirect(const VfdState<T, R> &s, const DirectSamples<T, R> &x, uint16_t d, int n, R f) {
  const int N = s.filtLen;
  const int m = static_cast<int>(d) - (N - 1) / 2;
  const int p0 = m < 0 ? n : n - m;
  for (int i = 0; i < N; ++i) {
    const R *c = s.coeffs + static_cast<size_t>(i) * N;
    T acc = zeroOf<T>();
    for (int k = 0; k < N; ++k) acc = acc + productScaled(x(p0 - k), c[k]);
    s.polyCoeffs[i] = acc;
  }
  T mult = s.polyCoeffs[0];
  T polyVal = mult;
  if (s.option2) {
    T mu = digitalfilter::kernels::widen<T>(f);
    if (m < 0) {
      const R holdInt = static_cast<R>(-m);
      if constexpr (isComplex<T>) {
        mu.re -= holdInt;
      } else {
        mu -= holdInt;
      }
    }
    for (int i = 1; i < N; ++i) {
      polyVal = productPromoted(mult, mu);
      polyVal = polyVal + s.polyCoeffs[i];
      mult = polyVal;
    }
  } else {
    for (int i = 1; i < N; ++i) {
      polyVal = productScaled(mult, f);
      polyVal = polyVal + s.polyCoeffs[i];
      mult = polyVal;
    }
  }
  return polyVal;
}

// One step of the direct set, tap after tap; "BUFF" and "BUFF_OFFSET" are only read.
template <Interp M, class T, class R>
void runStepDirect(const VfdState<T, R> &s) {
  const int N = s.numChans, F = s.frameLen, L = s.buffLen;
  const size_t tapStride = static_cast<size_t>(F) * N;
  for (int t = 0; t < s.numTaps; ++t) {
    uint16_t d = 0;
    if (!s.delayPerSample && !s.delayPerChan) d = clipDelayScalar(s, t * s.delayStride);
    int r = 0;
    for (int c = 0; c < N; ++c) {
      const DirectSamples<T, R> x{s.input + static_cast<size_t>(c) * F, s.buff + static_cast<size_t>(c) * L,
                                  *s.buffOffset, L};
      if (s.delayPerChan) d = clipDelayScalar(s, t * s.delayStride + r++);
      T *out = s.output + t * tapStride + static_cast<size_t>(c) * F;
      for (int n = 0; n < F; ++n) {
        if (s.delayPerSample) d = clipDelayScalar(s, t * s.delayStride + r++);
        const R f = s.fracVect[0];
        if constexpr (M == Interp::kLinear) {
          out[n] = linearDirect(x, d, n, f);
        } else if constexpr (M == Interp::kFir) {
          out[n] = firDirect(s, x, d, n, f);
        } else {
          out[n] = farrowDirect(s, x, d, n, f);
        }
      }
      if (s.delayPerSample && s.delayStride == F) r -= F;
    }
  }
}

}  // namespace vardelay::kernels
