// The sine wave block's per-frame kernels on raw buffers: continuous, trigonometric and
// differential computation in double or single, and the table walks for any element size.
// Channel c owns output elements c*spf .. c*spf + spf - 1; complex outputs interleave (re, im).
// Single-precision kernels keep every stored value in float but evaluate sin, cos and sqrt in
// double on widened arguments.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace sinewave::kernels {

// Per-channel parameters: element c * step of each array (step 0 or 1).
struct ChannelParams {
  int32_t channels, spf;
  int32_t ampStep, freqStep, phaseStep;
};

template <class T>
inline T sinOf(T x) {
  return static_cast<T>(std::sin(static_cast<double>(x)));
}
template <class T>
inline T cosOf(T x) {
  return static_cast<T>(std::cos(static_cast<double>(x)));
}

// Continuous mode at time t. Double: x = (t 2pi) f + p. Single: W = t 2pi rounded once.
template <class T, bool Complex>
void continuousFrame(const ChannelParams &p, double t, const T *A, const T *F, const T *P, T *y) {
  if constexpr (sizeof(T) == sizeof(double)) {
    const double w = t * 6.283185307179586;
    for (int32_t i = 0; i < p.channels; ++i) {
      const double x = w * F[i * p.freqStep] + P[i * p.phaseStep];
      const double a = A[i * p.ampStep];
      if constexpr (Complex) {
        y[2 * i] = std::cos(x) * a;
        y[2 * i + 1] = std::sin(x) * a;
      } else {
        y[i] = std::sin(x) * a;
      }
    }
  } else {
    const float w = static_cast<float>(t * 6.283185307179586);
    for (int32_t i = 0; i < p.channels; ++i) {
      const float x = w * F[i * p.freqStep] + P[i * p.phaseStep];
      const float a = A[i * p.ampStep];
      if constexpr (Complex) {
        y[2 * i] = cosOf(x) * a;
        y[2 * i + 1] = sinOf(x) * a;
      } else {
        y[i] = sinOf(x) * a;
      }
    }
  }
}

// Trigonometric mode: the sine of an accumulated phase kept in [0, 2pi) by one correction per
// sample.
template <class T, bool Complex>
void trigFrame(const ChannelParams &p, double phaseStepPerHz, const T *A, const T *F, T *state, T *y) {
  const T twoPi = sizeof(T) == sizeof(double) ? T(6.283185307179586) : T(6.2831855f);
  const T w = static_cast<T>(phaseStepPerHz);
  for (int32_t c = 0; c < p.channels; ++c) {
    const T inc = w * F[c * p.freqStep];
    const T a = A[c * p.ampStep];
    T s = state[c];
    T *out = y + (Complex ? 2 : 1) * static_cast<int64_t>(c) * p.spf;
    for (int32_t n = 0; n < p.spf; ++n) {
      if constexpr (Complex) {
        out[2 * n] = a * cosOf(s);
        out[2 * n + 1] = a * sinOf(s);
      } else {
        out[n] = a * sinOf(s);
      }
      s = s + inc;
      if (s >= twoPi)
        s = s - twoPi;
      else if (s < T(0))
        s = s + twoPi;
    }
    state[c] = s;
  }
}

// Magnitude that cannot overflow; single precision forms |re|, |im| and the root in double.
template <class T>
inline T scaledHypot(T re, T im) {
  const T ar = static_cast<T>(std::fabs(static_cast<double>(re)));
  const T ai = static_cast<T>(std::fabs(static_cast<double>(im)));
  if (ar > ai) {
    const T r = im / re;
    return ar * static_cast<T>(std::sqrt(static_cast<double>(T(1) + r * r)));
  }
  if (im != T(0)) {
    const T r = re / im;
    return ai * static_cast<T>(std::sqrt(static_cast<double>(T(1) + r * r)));
  }
  return T(0);
}

// Differential mode: state z (interleaved complex, one per channel) normalised every sample,
// output A (u Phi H), then z = u H.
template <class T, bool Complex>
void diffFrame(const ChannelParams &p, const T *A, const T *H, const T *Phi, T *z, T *y) {
  for (int32_t c = 0; c < p.channels; ++c) {
    const T hRe = H[2 * c], hIm = H[2 * c + 1];
    const T fRe = Phi[2 * c], fIm = Phi[2 * c + 1];
    const T a = A[c * p.ampStep];
    T zRe = z[2 * c], zIm = z[2 * c + 1];
    T *out = y + (Complex ? 2 : 1) * static_cast<int64_t>(c) * p.spf;
    for (int32_t n = 0; n < p.spf; ++n) {
      const T r = scaledHypot(zRe, zIm);
      const T uRe = zRe / r, uIm = zIm / r;
      const T vRe = uRe * fRe - uIm * fIm;
      const T vIm = uIm * fRe + uRe * fIm;
      if constexpr (Complex) {
        out[2 * n] = a * (vRe * hRe - vIm * hIm);
        out[2 * n + 1] = a * (vIm * hRe + vRe * hIm);
      } else {
        out[n] = a * (vRe * hIm + vIm * hRe);
      }
      zRe = uRe * hRe - uIm * hIm;
      zIm = uRe * hIm + uIm * hRe;
      z[2 * c] = zRe;
      z[2 * c + 1] = zIm;
    }
  }
}

// One step of a quarter-period walker: bit 0 of the state walks down, bit 1 negates.
inline void quarterStep(uint16_t &idx, int8_t &state, uint16_t length) {
  if (state & 1) {
    --idx;
    if (idx == 0) ++state;
  } else {
    ++idx;
    if (idx == length - 1) ++state;
  }
}

}  // namespace sinewave::kernels
