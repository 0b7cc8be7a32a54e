// The uniform encoder's kernel: samples between -Peak and Peak to integer codes of Bits bits in
// 2^Bits equal cells, v = (x + Peak) * 2^Bits / (2 Peak), limited to the code range and rounded
// down. Double input runs in double precision, single input in single precision. The limiting
// happens in floating point before the conversion, so infinities give the end codes and NaN the
// bottom code. Complex signals are encoded as interleaved real and imaginary parts.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace codec::uniform {

// The constants of one output call, computed once.
template <class F>
struct EncodeSettings {
  F peak = 0;
  F scale = 0;   // 2^Bits / (2 Peak)
  F shift = 0;   // 2^(Bits-1) for signed codes, else 0
  F lo = 0, hi = 0;          // the code range in F
  int64_t loInt = 0, hiInt = 0;  // the exact code range
};

template <class F>
EncodeSettings<F> encodeSettings(double peak, int bits, bool signedCodes) {
  EncodeSettings<F> s;
  const double levels = std::ldexp(1.0, bits);  // 2^Bits
  s.peak = static_cast<F>(peak);
  s.scale = (static_cast<F>(levels - 1) + F(1)) / (s.peak + s.peak);
  if (signedCodes) {
    s.hiInt = static_cast<int64_t>(levels / 2) - 1;
    s.loInt = -static_cast<int64_t>(levels / 2);
    s.shift = static_cast<F>(levels / 2);
  } else {
    s.hiInt = static_cast<int64_t>(levels) - 1;
    s.loInt = 0;
  }
  s.lo = static_cast<F>(s.loInt);
  s.hi = static_cast<F>(s.hiInt);
  return s;
}

template <class F>
inline int64_t encodeOne(F x, const EncodeSettings<F> &s) {
  F v = (x + s.peak) * s.scale;
  v = v - s.shift;
  if (!(v >= s.lo))  // below the range, or NaN
    v = s.lo;
  else if (v > s.hi)
    v = s.hi;
  const int64_t code = static_cast<int64_t>(std::floor(v));
  // Above 24 bits single precision cannot hold the limits: limit the integer as well.
  return code > s.hiInt ? s.hiInt : (code < s.loInt ? s.loInt : code);
}

template <class F, class Out>
void encodeUniform(const F *x, Out *y, size_t n, const EncodeSettings<F> &s) {
  for (size_t i = 0; i < n; ++i) y[i] = static_cast<Out>(encodeOne(x[i], s));
}

}  // namespace codec::uniform
