// Argument tests shared by the design functions: real double arrays, scalars, vectors, and
// integer options truncated to 32 bits.
#pragma once

#include <qy.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace fnargs {

inline bool isRealDouble(const qyArray *a) { return a && qyIsDouble(a) && !qyIsComplex(a); }

inline bool isRealDoubleScalar(const qyArray *a) {
  return isRealDouble(a) && qyGetM(a) == 1 && qyGetN(a) == 1;
}

inline bool isVector(const qyArray *a) { return qyGetM(a) == 1 || qyGetN(a) == 1; }

// Truncation toward zero to a 32-bit integer; NaN and values outside the range become the least
// 32-bit integer.
inline int32_t truncateToInt32(double v) {
  const double t = std::trunc(v);
  if (std::isnan(t) || t < -2147483648.0 || t > 2147483647.0)
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

}  // namespace fnargs
