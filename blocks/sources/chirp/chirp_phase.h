// The chirp's sweep set-up and phase arithmetic, in the output's precision (double or float).
#pragma once

#include <cmath>

namespace chirp {

enum SweepKind : int { kSweptCosine = 1, kLinear = 2, kLogarithmic = 3, kQuadratic = 4 };

template <class T>
struct Sweep {
  T B;          // sweep-rate coefficient (logarithmic: the time constant tg / ln(f1 / f0))
  T M;          // forward start frequency (logarithmic: the ratio f1 / f0)
  T P;          // phase of one forward sweep, in turns
  bool reverse; // the sweep runs time-reversed from its other end
};

template <class T>
constexpr T twoPi() {
  return static_cast<T>(6.283185307179586);
}

// B, M and P of a kind for f0, f1, tg and T. A logarithmic sweep whose ratio is not above 1 (or
// whose f0 is 0) gets B = M = 0. The values are first rounded to the precision; the difference,
// the quotients and T^3 are then formed in double from the rounded values, as the generated code
// forms them from its run-time parameters of that precision.
template <class T>
Sweep<T> setupSweep(int kind, double f0Value, double f1Value, double tgValue, double TValue) {
  const T f0 = static_cast<T>(f0Value), f1 = static_cast<T>(f1Value), tg = static_cast<T>(tgValue);
  const T T_ = static_cast<T>(TValue);
  const double f0d = f0, f1d = f1, tgd = tg, Td = T_;
  const double d = std::fabs(f1d - f0d);
  Sweep<T> s{T(0), T(0), T(0), f1 <= f0};
  switch (kind) {
    case kSweptCosine:
    case kLinear:
      s.B = static_cast<T>(d / tgd);
      s.M = f1 > f0 ? f0 : f0 - s.B * T_;
      s.P = kind == kSweptCosine ? s.B * T_ * T_ + T_ * s.M : T(0.5) * T_ * s.B * T_ + T_ * s.M;
      break;
    case kLogarithmic:
      if (f1 > f0 && f0 > T(0)) {
        s.M = static_cast<T>(f1d / f0d);
        s.B = tg / std::log(s.M);
      }
      s.P = (std::pow(s.M, T_ / tg) - T(1)) * (f0 * s.B);
      break;
    default:  // quadratic
      if (f1 > f0) {
        s.B = static_cast<T>(d / (tgd * tgd));
        s.M = f0;
      } else {
        s.B = static_cast<T>(d / (2.0 * Td - tgd) / tgd);
        s.M = f0 - s.B * T_ * T_;
      }
      s.P = (s.B / T(3)) * static_cast<T>(Td * Td * Td) + T_ * s.M;
      break;
  }
  return s;
}

// A power evaluated in double and rounded to the precision.
template <class T>
T power(T base, T exponent) {
  return static_cast<T>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

// The phase in radians at time t of the current period: forward, or time-reversed from T.
template <class T>
T chirpPhase(int kind, const Sweep<T> &s, T t, T period, T f0, T tg) {
  const T w = twoPi<T>();
  const T u = period - t;
  switch (kind) {
    case kSweptCosine:
      return !s.reverse ? w * s.B * t * t + w * s.M * t : w * s.P - u * (w * s.B) * u - u * (w * s.M);
    case kLinear: {
      const T b = w * s.B * T(0.5);
      return !s.reverse ? b * t * t + w * s.M * t : w * s.P - u * (w * s.M) - u * b * u;
    }
    case kQuadratic: {
      const T a = w * s.B / T(3);
      return !s.reverse ? power(t, T(3)) * a + w * s.M * t : w * s.P - u * (w * s.M) - power(u, T(3)) * a;
    }
    default: {
      const T c = w * s.B * f0;
      return !s.reverse ? (power(s.M, t / tg) - T(1)) * c : w * s.P - (power(s.M, u / tg) - T(1)) * c;
    }
  }
}

// th reduced by whole turns, truncating toward zero (in floating point, so that any magnitude
// is reduced without an integer overflow).
inline double reduceTurns(double th) { return th - std::trunc(th / twoPi<double>()) * twoPi<double>(); }
inline float reduceTurns(float th) {
  return th - static_cast<float>(std::trunc(static_cast<double>(th) / twoPi<double>())) * twoPi<float>();
}

}  // namespace chirp
