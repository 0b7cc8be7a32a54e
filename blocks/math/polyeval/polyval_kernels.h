// Horner evaluation of one polynomial (coefficients highest power first) at every element of x,
// one multiplication and one addition at a time, in the element precision. Complex values are
// interleaved (re, im). With no coefficients every output is 0 and nothing is read.
#pragma once

#include <cstdint>

namespace polyeval {

// Real x, real coefficients. Elements are taken a block at a time so that the recurrence runs
// across the block's elements together; each element keeps its own order of operations.
template <class T>
void hornerRealReal(const T *x, const T *c, T *y, int32_t n, int32_t m) {
  if (m < 1) {
    for (int32_t i = 0; i < n; ++i) y[i] = T(0);
    return;
  }
  constexpr int32_t kBlock = 16;
  int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    T acc[kBlock];
    for (int32_t e = 0; e < kBlock; ++e) acc[e] = c[0];
    for (int32_t j = 1; j < m; ++j) {
      const T cj = c[j];
      for (int32_t e = 0; e < kBlock; ++e) {
        acc[e] = acc[e] * x[i + e];
        acc[e] = acc[e] + cj;
      }
    }
    for (int32_t e = 0; e < kBlock; ++e) y[i + e] = acc[e];
  }
  for (; i < n; ++i) {
    const T xi = x[i];
    T acc = c[0];
    for (int32_t j = 1; j < m; ++j) {
      acc = acc * xi;
      acc = acc + c[j];
    }
    y[i] = acc;
  }
}

// Real x, complex coefficients.
template <class T>
void hornerRealComplex(const T *x, const T *c, T *y, int32_t n, int32_t m) {
  for (int32_t i = 0; i < n; ++i) {
    if (m < 1) {
      y[2 * i] = y[2 * i + 1] = T(0);
      continue;
    }
    const T xi = x[i];
    T re = c[0], im = c[1];
    for (int32_t j = 1; j < m; ++j) {
      re = re * xi;
      re = re + c[2 * j];
      im = im * xi;
      im = im + c[2 * j + 1];
    }
    y[2 * i] = re;
    y[2 * i + 1] = im;
  }
}

// Complex x; complex coefficients when CoeffComplex, else real ones.
template <class T, bool CoeffComplex>
void hornerComplex(const T *x, const T *c, T *y, int32_t n, int32_t m) {
  for (int32_t i = 0; i < n; ++i) {
    if (m < 1) {
      y[2 * i] = y[2 * i + 1] = T(0);
      continue;
    }
    const T xr = x[2 * i], xi = x[2 * i + 1];
    T re = c[0];
    T im = CoeffComplex ? c[1] : T(0);
    for (int32_t j = 1; j < m; ++j) {
      const T a = re * xr, b = im * xi, d = re * xi, e = im * xr;
      T nr = a - b;
      T ni = d + e;
      if constexpr (CoeffComplex) {
        nr = nr + c[2 * j];
        ni = ni + c[2 * j + 1];
      } else {
        nr = nr + c[j];
      }
      re = nr;
      im = ni;
    }
    y[2 * i] = re;
    y[2 * i + 1] = im;
  }
}

}  // namespace polyeval
