// LPC polynomial to cepstral coefficients and back, one channel per call. The product
// (n - k) a[k] is formed first, then multiplied by c[n - k] and subtracted from the running sum;
// the division by n comes before the subtraction of the n-th coefficient.
#pragma once

#include <algorithm>
#include <cstdint>

namespace lpc::kernels {

// Reads a[1..p] (monic), writes c[0..n-1].
template <class T>
void convertLpcToCepstrum(const T *a, T *c, int32_t p, int32_t n) {
  if (n <= 0) return;
  c[0] = T(0);
  const int32_t m = std::min(p, n - 1);
  for (int32_t i = 1; i <= m; ++i) {
    T s = T(0);
    for (int32_t k = 1; k < i; ++k) s = s - (static_cast<T>(i - k) * a[k]) * c[i - k];
    c[i] = s / static_cast<T>(i) - a[i];
  }
  for (int32_t i = p + 1; i < n; ++i) {
    T s = T(0);
    for (int32_t k = 1; k <= p; ++k) s = s - (static_cast<T>(i - k) * a[k]) * c[i - k];
    c[i] = s / static_cast<T>(i);
  }
}

// Reads c[1..p], writes a[0..p].
template <class T>
void convertCepstrumToLpc(const T *c, T *a, int32_t p) {
  a[0] = T(1);
  for (int32_t i = 1; i <= p; ++i) {
    T s = T(0);
    for (int32_t k = 1; k < i; ++k) s = s - (static_cast<T>(i - k) * a[k]) * c[i - k];
    a[i] = s / static_cast<T>(i) - c[i];
  }
}

}  // namespace lpc::kernels
