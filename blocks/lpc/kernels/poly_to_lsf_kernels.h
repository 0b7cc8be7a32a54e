// Prediction polynomial to line spectral pairs or frequencies, one channel per call.
//
// G1 and G2 are the symmetric sum and difference polynomials with their trivial roots divided
// out, written on the Chebyshev axis x = cos w. Their roots interlace; the search walks a grid
// from x = 1 down to -1, brackets each sign change, refines it by bisection and takes the zero
// of the chord. Never more than `order` values are stored.
#pragma once

#include <cmath>
#include <cstdint>

namespace lpc::kernels {

// Degrees of G1 and G2 for order P.
inline int32_t g1Degree(int32_t order) { return order % 2 == 0 ? order / 2 : (order + 1) / 2; }
inline int32_t g2Degree(int32_t order) { return order % 2 == 0 ? order / 2 : (order - 1) / 2; }

// p[0] is taken as 1 and never read.
template <class T>
void formG1G2Even(const T *p, int32_t order, T *g1, T *g2) {
  const int32_t m = order / 2;
  g1[0] = T(1);
  g2[0] = T(1);
  for (int32_t i = 1; i <= m; ++i) {
    g1[i] = p[i] + p[order + 1 - i] - g1[i - 1];
    g2[i] = p[i] - p[order + 1 - i] + g2[i - 1];
  }
}

template <class T>
void formG1G2Odd(const T *p, int32_t order, T *g1, T *g2) {
  const int32_t m1 = g1Degree(order), m2 = g2Degree(order);
  g1[0] = T(1);
  g2[0] = T(1);
  for (int32_t i = 1; i <= m1; ++i) g1[i] = p[i] + p[order + 1 - i];
  if (m2 >= 1) {
    g2[1] = p[1] - p[order];
    for (int32_t i = 2; i <= m2; ++i) g2[i] = g2[i - 2] + p[i] - p[order + 1 - i];
  }
}

template <class T>
void formG1G2(const T *p, int32_t order, T *g1, T *g2) {
  if (order % 2 == 0)
    formG1G2Even(p, order, g1, g2);
  else
    formG1G2Odd(p, order, g1, g2);
}

// Sum of c[j] T_(n-j)(x) for j = 0 .. n-1 (c[0] taken as 1) plus c[n] / 2; b holds n + 1 values.
template <class T>
T chebyshevEvaluate(T *b, T x, const T *c, int32_t n) {
  if (n == 0) return T(0.5);
  b[n - 1] = T(1);
  b[n] = T(0);
  for (int32_t k = n - 2; k >= 0; --k) b[k] = T(2) * x * b[k + 1] - b[k + 2] + c[n - 1 - k];
  return x * b[0] - b[1] + c[n] / T(2);
}

// The grid x = 1 - k delta is walked by repeated subtraction; a root found becomes the left end
// of the next interval, the grid itself is not moved by it.
// Stores the roots found (cosines, decreasing) in out and returns their count, at most order.
template <class T>
int32_t chebyshevRootSearch(T *out, const T *g1, const T *g2, int32_t nSteps, int32_t nBisects,
                            int32_t m1, int32_t m2, T *b, int32_t order) {
  const T delta = T(2) / static_cast<T>(nSteps);
  T grid = T(1), xPrev = T(1);
  const T *g = g1;
  int32_t m = m1;
  T yPrev = chebyshevEvaluate(b, grid, g, m);
  int32_t found = 0, steps = 0;
  if (2 * m1 < 1) return 0;
  while (found < 2 * m1 && steps < nSteps) {
    ++steps;
    grid = grid - delta;
    T x = grid;
    T y = chebyshevEvaluate(b, x, g, m);
    if (yPrev * y < T(0)) {
      for (int32_t i = 0; i < nBisects; ++i) {
        const T xm = (xPrev + x) * T(0.5);
        const T ym = chebyshevEvaluate(b, xm, g, m);
        if (!(ym * y <= T(0))) {
          x = xm;
          y = ym;
        } else {
          xPrev = xm;
          yPrev = ym;
        }
      }
      const T d = yPrev - y;
      if (d != T(0)) x = x - ((xPrev - x) / d) * y;
      if (found >= order) return order;
      out[found++] = x;
      xPrev = x;
      if (g == g1) {
        g = g2;
        m = m2;
      } else {
        g = g1;
        m = m1;
      }
      yPrev = chebyshevEvaluate(b, x, g, m);
    } else {
      xPrev = x;
      yPrev = y;
    }
  }
  return found;
}

// Output kinds: 1 line spectral pairs, 2 frequencies in cycles per sample, 3 in radians.
// Converts all `order` entries, found or not; single precision converts in double.
template <class T>
void cosinesToFrequencies(T *out, int32_t order, int kind) {
  if (kind == 1) return;
  for (int32_t i = 0; i < order; ++i) {
    const double w = std::acos(static_cast<double>(out[i]));
    out[i] = static_cast<T>(kind == 2 ? w / 6.283185307179586 : w);
  }
}

// Value written for a missing root.
template <class T>
inline T lsfFillValue(int kind) {
  if (kind == 1) return T(-1);
  if (kind == 2) return T(0.5);
  if constexpr (sizeof(T) == 4)
    return 3.14159274f;
  else
    return 3.141592653589793;
}

}  // namespace lpc::kernels
