// The uniform decoder's kernel: integer codes of Bits bits to values between -Peak and Peak - T,
// y = (c + W) * T - Peak with c the code limited to the Bits range (saturated or wrapped), in
// the output's precision. Complex signals are decoded as interleaved real and imaginary parts.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace codec::uniform {

// The constants of one output call, computed once.
template <class F>
struct DecodeSettings {
  int bits = 0;
  bool saturate = true;
  F offset = 0;  // W: 2^(Bits-1) for signed codes, else 0
  F step = 0;    // T = Peak * 2^(1-Bits)
  F peak = 0;
};

template <class F>
DecodeSettings<F> decodeSettings(double peak, int bits, bool signedCodes, bool saturate) {
  DecodeSettings<F> s;
  s.bits = bits;
  s.saturate = saturate;
  s.peak = static_cast<F>(peak);
  // In single precision the step comes from the single-precision Peak.
  s.step = std::ldexp(s.peak, 1 - bits);
  s.offset = signedCodes ? static_cast<F>(std::ldexp(1.0, bits - 1)) : F(0);
  return s;
}

// The code limited to the Bits range of its signedness; codes of types no wider than Bits are
// already in range. Wrapping reduces modulo 2^Bits for every code type, 32-bit ones included.
template <class In>
inline int64_t limitCode(In x, int bits, bool saturate) {
  constexpr bool isSigned = std::numeric_limits<In>::is_signed;
  constexpr int width = std::numeric_limits<In>::digits + (isSigned ? 1 : 0);
  const int64_t v = x;
  if (bits >= width) return v;
  const int64_t span = int64_t{1} << bits;
  if (isSigned) {
    const int64_t lo = -(span >> 1), hi = (span >> 1) - 1;
    if (saturate) return v < lo ? lo : (v > hi ? hi : v);
    const int64_t c = v & (span - 1);
    return c > hi ? c - span : c;
  }
  if (saturate) return v > span - 1 ? span - 1 : v;
  return v & (span - 1);
}

template <class In, class F>
void decodeUniform(const In *x, F *y, size_t n, const DecodeSettings<F> &s) {
  for (size_t i = 0; i < n; ++i) {
    const F c = static_cast<F>(limitCode(x[i], s.bits, s.saturate));
    y[i] = (c + s.offset) * s.step - s.peak;
  }
}

}  // namespace codec::uniform
