// Scalar math utilities of the generated functions' run time.
#pragma once

#include <cmath>

inline double muDoubleScalarAbs(double x) { return std::fabs(x); }
inline float muSingleScalarAbs(float x) { return std::fabs(x); }
inline bool muDoubleScalarIsNaN(double x) { return std::isnan(x); }
inline bool muSingleScalarIsNaN(float x) { return std::isnan(x); }
// The smaller of two values; a NaN operand yields the other one.
inline double muDoubleScalarMin(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return b < a ? b : a;
}
inline float muSingleScalarMin(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return b < a ? b : a;
}

// Overloads by element type, for code written once for both precisions.
inline double muScalarAbs(double x) { return muDoubleScalarAbs(x); }
inline float muScalarAbs(float x) { return muSingleScalarAbs(x); }
inline double muScalarMin(double a, double b) { return muDoubleScalarMin(a, b); }
inline float muScalarMin(float a, float b) { return muSingleScalarMin(a, b); }
