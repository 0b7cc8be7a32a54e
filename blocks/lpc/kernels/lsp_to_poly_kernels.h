// Line spectral pairs to prediction polynomial, one channel per call.
//
// The polynomial is the half sum and half difference of two products of second-order factors
// (1 - 2 q z^-1 + z^-2), built from the even- and odd-indexed pairs. The products are symmetric,
// so only their first halves are formed, in g1 and g2 (each ceil(P/2) + 1 elements).
#pragma once

#include <cmath>
#include <cstdint>

namespace lpc::kernels {

// f[0..m] = first half of the product of the m factors whose values are q[0], q[2], ...
template <class T>
void factorProduct(const T *q, int32_t m, T *f) {
  f[0] = T(1);
  if (m == 0) return;
  f[1] = T(-2) * q[0];
  for (int32_t i = 1; i < m; ++i) {
    const T b = T(-2) * q[2 * i];
    f[i + 1] = b * f[i] + T(2) * f[i - 1];
    for (int32_t t = i; t >= 2; --t) f[t] = (b * f[t - 1] + f[t - 2]) + f[t];
    f[1] = b + f[1];
  }
}

// a[0..P] from l[0..P-1]; l and a may be the same buffer (l is read before a is written past
// what was read).
template <class T>
void lspToPolyEven(const T *l, T *a, T *g1, T *g2, int32_t order) {
  const int32_t h = order / 2;
  factorProduct(l, h, g1);
  factorProduct(l + 1, h, g2);
  for (int32_t t = h; t >= 1; --t) {
    g1[t] = g1[t - 1] + g1[t];
    g2[t] = g2[t] - g2[t - 1];
  }
  a[0] = T(1);
  for (int32_t t = 1; t <= h; ++t) {
    a[t] = (g1[t] + g2[t]) * T(0.5);
    a[order + 1 - t] = (g1[t] - g2[t]) * T(0.5);
  }
}

template <class T>
void lspToPolyOdd(const T *l, T *a, T *g1, T *g2, int32_t order) {
  const int32_t m1 = (order + 1) / 2, m2 = (order - 1) / 2;
  factorProduct(l, m1, g1);
  factorProduct(l + 1, m2, g2);
  if (order > 3)
    for (int32_t t = m2; t >= 2; --t) g2[t] = g2[t] - g2[t - 2];
  g2[m1] = T(0);
  a[0] = T(1);
  for (int32_t t = 1; t <= m2; ++t) {
    a[t] = (g1[t] + g2[t]) * T(0.5);
    a[order + 1 - t] = (g1[t] - g2[t]) * T(0.5);
  }
  a[m1] = g1[m1] * T(0.5);
}

// Input kinds: 1 line spectral pairs, 2 frequencies in cycles per sample, 3 in radians.
template <class T>
inline T lsfScale(int kind) {
  if (kind != 2) return T(1);
  if constexpr (sizeof(T) == 4)
    return 6.2831855f;
  else
    return 6.283185307179586;
}

// Every channel: input P x channels, output (P + 1) x channels.
template <class T>
void lspToPolyChannels(const T *in, T *out, T *g1, T *g2, int32_t order, int32_t channels, int kind) {
  const bool even = order % 2 == 0;
  const T scale = lsfScale<T>(kind);
  for (int32_t c = 0; c < channels; ++c) {
    const T *l = in;
    if (kind != 1) {
      for (int32_t j = 0; j < order; ++j) out[j] = std::cos(in[j] * scale);
      l = out;
    }
    if (even)
      lspToPolyEven(l, out, g1, g2, order);
    else
      lspToPolyOdd(l, out, g1, g2, order);
    in += order;
    out += order + 1;
  }
}

}  // namespace lpc::kernels
