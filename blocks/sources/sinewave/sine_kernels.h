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

// Full-period tables, back to back: channel c walks its own table from idx[c], wrapping at its
// length; entries of e bytes are copied as they are, one run up to the table's end at a time.
inline void tableFullFrame(int32_t channels, int32_t spf, const uint16_t *lengths, const unsigned char *table,
                           size_t e, uint16_t *idx, unsigned char *out) {
  for (int32_t c = 0; c < channels; ++c) {
    const uint16_t n = lengths[c];
    uint32_t i = idx[c];
    for (int32_t left = spf; left > 0;) {
      const int32_t run = static_cast<int32_t>(n - i) < left ? static_cast<int32_t>(n - i) : left;
      std::memcpy(out, table + i * e, static_cast<size_t>(run) * e);
      out += static_cast<size_t>(run) * e;
      left -= run;
      i += static_cast<uint32_t>(run);
      if (i >= n) i = 0;
    }
    idx[c] = static_cast<uint16_t>(i);
    table += static_cast<size_t>(n) * e;
  }
}

namespace detail {
// take entries from entry i, up or down, negated or not, for entries of E bytes.
template <size_t E, class Negate>
inline void copyRun(unsigned char *&out, const unsigned char *table, uint32_t i, int32_t take, bool down, bool neg,
                    Negate negate) {
  // One loop per direction and sign, so that each stays a plain copy.
  if (down) {
    for (int32_t k = 0; k < take; ++k) std::memcpy(out + k * E, table + (i - k) * E, E);
  } else {
    std::memcpy(out, table + i * E, static_cast<size_t>(take) * E);
  }
  if (neg)
    for (int32_t k = 0; k < take; ++k) negate(out + k * E);
  out += static_cast<size_t>(take) * E;
}
}  // namespace detail

// Quarter-period tables: `walkers` walkers per channel (two for complex output, real part
// first) step through table c, negating (negate(element)) on the second half period. A single
// walker is advanced a quadrant run at a time: the same steps as quarterStep, in bulk.
template <class Negate>
void tableQuarterFrame(int32_t channels, int32_t spf, int walkers, const uint16_t *lengths, const unsigned char *table,
                       size_t e, uint16_t *idx, int8_t *state, unsigned char *out, Negate negate) {
  for (int32_t c = 0; c < channels; ++c) {
    const uint16_t n = lengths[c];
    if (walkers == 1 && n >= 3) {
      uint32_t i = idx[c];
      int8_t q = state[c];
      for (int32_t left = spf; left > 0;) {
        const bool down = q & 1;
        // Samples left in this quadrant: up to entry n - 2, or down to entry 1.
        const int32_t run = down ? static_cast<int32_t>(i) : static_cast<int32_t>(n - 1 - i);
        const int32_t take = run < left ? run : left;
        if (!down && !(q & 2)) {
          std::memcpy(out, table + i * e, static_cast<size_t>(take) * e);
          out += static_cast<size_t>(take) * e;
        } else {
          switch (e) {
            case 8: detail::copyRun<8>(out, table, i, take, down, q & 2, negate); break;
            case 4: detail::copyRun<4>(out, table, i, take, down, q & 2, negate); break;
            case 2: detail::copyRun<2>(out, table, i, take, down, q & 2, negate); break;
            default:
              for (int32_t k = 0; k < take; ++k) {
                std::memcpy(out, table + (down ? i - k : i + k) * e, e);
                if (q & 2) negate(out);
                out += e;
              }
          }
        }
        i = down ? i - static_cast<uint32_t>(take) : i + static_cast<uint32_t>(take);
        if (take == run) ++q;
        left -= take;
      }
      idx[c] = static_cast<uint16_t>(i);
      state[c] = q;
    } else {
      for (int32_t s = 0; s < spf; ++s) {
        for (int w = walkers * c; w < walkers * (c + 1); ++w) {
          std::memcpy(out, table + static_cast<size_t>(idx[w]) * e, e);
          if (state[w] & 2) negate(out);
          out += e;
          quarterStep(idx[w], state[w], n);
        }
      }
    }
    table += static_cast<size_t>(n) * e;
  }
}

}  // namespace sinewave::kernels
