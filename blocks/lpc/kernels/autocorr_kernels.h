// LPC polynomial or reflection coefficients, with the prediction error power, to the
// autocorrelation r[0..M], one channel per call. Both kernels stack the polynomials of every
// order 0 .. M in the scratch l (row p holds the order-p polynomial reversed, so that element 0
// of row p is k(p)), then take r(0) by successive divisions and the other lags by the
// polynomial sums. Every division is a true division, in the order written.
#pragma once

#include <cstdint>

namespace lpc::kernels {

// r(0) and the other lags from the stacked rows of width w.
template <class T>
void autocorrFromRows(const T *perr, T *r, const T *l, int32_t order, int32_t w) {
  T x = perr[0];
  for (int32_t i = 1; i <= order; ++i) x = x / (T(1) - l[i * w] * l[i * w]);
  r[0] = x;
  for (int32_t p = 1; p <= order; ++p) {
    r[p] = T(0);
    for (int32_t j = 0; j < p; ++j) r[p] = r[p] - l[p * w + j] * r[j];
  }
}

// a[0..M] (a[0] not read), l of (M+1)^2 elements.
template <class T>
void convertLpcToAutocorr(const T *a, const T *perr, T *r, T *l, int32_t order) {
  const int32_t w = order + 1;
  for (int32_t j = 0; j <= order; ++j) l[order * w + j] = a[order - j];
  if (order < 1) {
    r[0] = perr[0];
    return;
  }
  for (int32_t p = order; p >= 1; --p) {
    const T rc = -l[p * w];
    const T e = T(1) - rc * rc;
    for (int32_t j = 0; j <= p - 2; ++j)
      l[(p - 1) * w + j] = (rc * l[p * w + p - 1 - j] + l[p * w + j + 1]) / e;
    l[(p - 1) * w + p - 1] = T(1);
  }
  autocorrFromRows(perr, r, l, order, w);
}

// k[0..M-1] = k(1) .. k(M), l of (M+1)^2 elements.
template <class T>
void convertReflToAutocorr(const T *k, const T *perr, T *r, T *l, int32_t order) {
  l[0] = T(1);
  if (order < 1) {
    r[0] = perr[0];
    return;
  }
  const int32_t w = order;
  for (int32_t p = 1; p <= order; ++p) {
    const T kp = k[p - 1];
    l[p * w] = kp;
    l[p * w + p] = T(1);
    for (int32_t t = 0; t <= p - 2; ++t) l[p * w + 1 + t] = kp * l[(p - 1) * w + p - 2 - t] + l[(p - 1) * w + t];
  }
  autocorrFromRows(perr, r, l, order, w);
}

}  // namespace lpc::kernels
