// The oscillator's per-sample algorithm on raw buffers: a phase accumulator per channel (an
// integer of W bits that wraps, or a float under the floating override), an optional offset
// input and pseudo-noise dither, optional phase quantization with its error output, and the
// quarter-wave table lookup that gives sine, cosine, both, or the complex exponential.
// Buffers hold C channels of S samples, channel after channel (element k = i*S + j).
#pragma once

#include <fixpt_storage.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace nco::kernels {

using s128 = fxp_s128;
using u128 = fxp_u128;

// Reads element k of a port or parameter of any built-in or fixed-point type as a number in
// accumulator units: integers and fixed point floored onto the integer grid (rounding toward
// minus infinity), floating values as they are.
struct ElementReader {
  const void *data = nullptr;
  int kind = 0;  // 0 double, 1 single, 2 stored integer
  int wordLength = 0, fracLength = 0;
  bool isSigned = true;

  s128 readInteger(int64_t k) const {
    if (kind == 0) return static_cast<s128>(std::floor(static_cast<const double *>(data)[k]));
    if (kind == 1) return static_cast<s128>(std::floor(static_cast<const float *>(data)[k]));
    const s128 v = fxp_load_stored(data, k, wordLength, isSigned);
    if (fracLength > 0) return fracLength >= 128 ? (v < 0 ? -1 : 0) : v >> fracLength;
    if (fracLength < 0) return static_cast<s128>(static_cast<u128>(v) << (-fracLength >= 128 ? 127 : -fracLength));
    return v;
  }
  double readDouble(int64_t k) const {
    if (kind == 0) return static_cast<const double *>(data)[k];
    if (kind == 1) return static_cast<const float *>(data)[k];
    return std::ldexp(static_cast<double>(fxp_load_stored(data, k, wordLength, isSigned)), -fracLength);
  }
};

// Writes the phase quantization error (an integer in [0, 2^L)) to its output: signed fixed point
// of wordLength bits, or double or single.
struct ErrorWriter {
  void *data = nullptr;
  int kind = 2;  // 0 double, 1 single, 2 stored integer
  int wordLength = 0;
  template <class V>
  void write(int64_t k, V value) const {
    if (kind == 0)
      static_cast<double *>(data)[k] = static_cast<double>(value);
    else if (kind == 1)
      static_cast<float *>(data)[k] = static_cast<float>(value);
    else
      fxp_store_stored(data, k, wordLength, 1, static_cast<s128>(value));
  }
};

// The dither generator: `bits` draws from the shift register s, the first drawn bit the most
// significant of the result; each draw shifts s right and feeds in the parity of the low `order`
// bits of s AND pattern. Shifts beyond 31 fold onto the low bits (taken modulo 32).
inline int32_t drawDither(uint32_t &s, uint32_t pattern, int order, int bits) {
  uint32_t d = 0;
  const uint32_t mask = order >= 32 ? ~uint32_t{0} : ((uint32_t{1} << order) - 1);
  for (int r = bits - 1; r >= 0; --r) {
    d += (s & 1u) << (r & 31);
    const uint32_t parity = static_cast<uint32_t>(std::popcount(s & pattern & mask) & 1);
    s = (s >> 1) + (parity << ((order - 1) & 31));
  }
  return static_cast<int32_t>(d);
}

struct Layout {
  int32_t channels = 1, samples = 1;
  int mode = 1;          // 1 sine, 2 cosine, 3 complex exponential, 4 sine and cosine
  int64_t N = 0, Q = 0;  // half and quarter period of the table, in table steps
  int W = 16;            // accumulator bits
  int L = 0;             // bits dropped before the lookup (0: no quantization)
  bool quantize = false, qerr = false, dither = false;
  int ditherBits = 0, order = 0;
};

// Where phase index a in [-N, N) falls on the quarter wave T[0..Q]: the table index and whether
// the entry is negated.
struct TableIndex {
  int64_t index;
  bool negate;
};
// Branch-free forms of the quarter-wave folding, with u = |a|: the sine index is u, or N - u past
// the quarter, negated for a < 0; the cosine index is |Q - u|, negated past the quarter.
inline TableIndex sineIndex(int64_t a, int64_t N, int64_t Q) {
  const int64_t u = a < 0 ? -a : a;
  return {u > Q ? N - u : u, a < 0};
}
inline TableIndex cosineIndex(int64_t a, int64_t N, int64_t Q) {
  (void)N;
  const int64_t u = a < 0 ? -a : a;
  return {u > Q ? u - Q : Q - u, u > Q};
}

template <class E>
struct Lookup {
  const E *table;
  int64_t N, Q;
  E entry(TableIndex t) const { return t.negate ? -table[t.index] : table[t.index]; }
  E sine(int64_t a) const { return entry(sineIndex(a, N, Q)); }
  E cosine(int64_t a) const { return entry(cosineIndex(a, N, Q)); }
};

template <class E>
inline void writeOutputs(const Layout &g, const Lookup<E> &lut, int64_t k, int64_t a, E *out0, E *out1) {
  switch (g.mode) {
    case 1: out0[k] = lut.sine(a); break;
    case 2: out0[k] = lut.cosine(a); break;
    case 3:
      out0[2 * k] = lut.cosine(a);
      out0[2 * k + 1] = lut.sine(a);
      break;
    default:
      out0[k] = lut.sine(a);
      out1[k] = lut.cosine(a);
      break;
  }
}

// Integer accumulators held in containers of type S (int8_t .. int64_t, or s128 for W > 64):
// arithmetic in the unsigned wide type, wrapped to W bits by sign extension.
template <class S>
struct FixedAccumulator {
  using Wide = std::conditional_t<sizeof(S) == 16, s128, int64_t>;
  using UWide = std::conditional_t<sizeof(S) == 16, u128, uint64_t>;
  static constexpr int kBits = 8 * static_cast<int>(sizeof(Wide));
  static Wide wrap(UWide x, int W) {
    const int shift = kBits - W;
    return static_cast<Wide>(x << shift) >> shift;
  }
};

// One run over all channels with an integer accumulator. inc: C increments already in
// accumulator units (wrapped); offset: the offset input's reader, or null.
template <class S, class E, int Mode>
void runFixedMode(const Layout &g, S *accum, const typename FixedAccumulator<S>::Wide *inc, const ElementReader *offset,
              uint32_t *shiftRegister, uint32_t pattern, const ErrorWriter *qerr, const E *table, E *out0, E *out1) {
  using A = FixedAccumulator<S>;
  using UWide = typename A::UWide;
  const Lookup<E> lut{table, g.N, g.Q};
  const UWide lowMask = g.L >= A::kBits ? ~UWide{0} : ((UWide{1} << g.L) - 1);
  // The accumulator is kept shifted to the top of the wide type, where plain unsigned addition
  // wraps at W bits; an arithmetic shift back gives the W-bit value.
  const int shift = A::kBits - g.W;
  for (int32_t i = 0; i < g.channels; ++i) {
    const UWide step = static_cast<UWide>(inc[i]) << shift;
    UWide acc = static_cast<UWide>(static_cast<typename A::Wide>(accum[i])) << shift;
    for (int32_t j = 0; j < g.samples; ++j) {
      const int64_t k = static_cast<int64_t>(i) * g.samples + j;
      UWide t = acc;
      if (offset) t += static_cast<UWide>(offset->readInteger(k)) << shift;
      if (g.dither)
        t += static_cast<UWide>(static_cast<typename A::Wide>(drawDither(*shiftRegister, pattern, g.order, g.ditherBits)))
             << shift;
      const typename A::Wide tw = static_cast<typename A::Wide>(t) >> shift;
      int64_t a;
      if (g.quantize) {
        a = static_cast<int64_t>(tw >> g.L);
        if (qerr) qerr->write(k, static_cast<UWide>(tw) & lowMask);
      } else {
        a = static_cast<int64_t>(tw);
      }
      if constexpr (Mode == 1) {
        out0[k] = lut.sine(a);
      } else if constexpr (Mode == 2) {
        out0[k] = lut.cosine(a);
      } else if constexpr (Mode == 3) {
        out0[2 * k] = lut.cosine(a);
        out0[2 * k + 1] = lut.sine(a);
      } else {
        out0[k] = lut.sine(a);
        out1[k] = lut.cosine(a);
      }
      acc += step;
    }
    accum[i] = static_cast<S>(static_cast<typename A::Wide>(acc) >> shift);
  }
}

template <class S, class E>
void runFixed(const Layout &g, S *accum, const typename FixedAccumulator<S>::Wide *inc, const ElementReader *offset,
              uint32_t *shiftRegister, uint32_t pattern, const ErrorWriter *qerr, const E *table, E *out0, E *out1) {
  switch (g.mode) {
    case 1: return runFixedMode<S, E, 1>(g, accum, inc, offset, shiftRegister, pattern, qerr, table, out0, out1);
    case 2: return runFixedMode<S, E, 2>(g, accum, inc, offset, shiftRegister, pattern, qerr, table, out0, out1);
    case 3: return runFixedMode<S, E, 3>(g, accum, inc, offset, shiftRegister, pattern, qerr, table, out0, out1);
    default: return runFixedMode<S, E, 4>(g, accum, inc, offset, shiftRegister, pattern, qerr, table, out0, out1);
  }
}

// Floating accumulators (the data-type override): wrap-around by explicit comparisons against
// H = 2^(W-1); exact while 2^W fits the mantissa.
// Beyond 64 H a step of H may be inexact or, once the value's ulp exceeds H, leave it unchanged
// (the loops would not end): one exact remainder by 2H comes first there, as in generated code.
template <class T>
inline T wrapFloat(T t, T H) {
  if (t >= 64 * H || t < -64 * H) t = std::fmod(t, H + H);
  while (t >= H) {
    t -= H;
    t -= H;
  }
  while (t < -H) {
    t += H;
    t += H;
  }
  return t;
}

// The table index of a floored floating phase, converted as generated code converts it: a
// not-a-number phase (an infinite increment or offset leaves the accumulator so) reads index 0,
// and the int32 range saturates.
template <class T>
inline int64_t phaseIndex(T floored) {
  if (floored != floored) return 0;
  if (floored >= static_cast<T>(INT32_MAX)) return INT32_MAX;
  if (floored <= static_cast<T>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(floored);
}

template <class T, class E>
void runFloat(const Layout &g, T *accum, const T *inc, const ElementReader *offset, uint32_t *shiftRegister,
              uint32_t pattern, const ErrorWriter *qerr, T H, T twoL, const E *table, E *out0, E *out1) {
  const Lookup<E> lut{table, g.N, g.Q};
  for (int32_t i = 0; i < g.channels; ++i) {
    for (int32_t j = 0; j < g.samples; ++j) {
      const int64_t k = static_cast<int64_t>(i) * g.samples + j;
      T t = accum[i];
      if (offset) t += static_cast<T>(offset->readDouble(k));
      if (g.dither) t += static_cast<T>(static_cast<float>(drawDither(*shiftRegister, pattern, g.order, g.ditherBits)));
      t = wrapFloat(t, H);
      T phase = t;
      if (g.quantize) {
        phase = phase / twoL;
        if (qerr) {
          const T product = std::floor(phase) * twoL;
          t = t - product;
          qerr->write(k, t);
        }
      }
      const int64_t a = phaseIndex(std::floor(phase));
      writeOutputs(g, lut, k, a, out0, out1);
      accum[i] = wrapFloat(static_cast<T>(accum[i] + inc[i]), H);
    }
  }
}

}  // namespace nco::kernels
