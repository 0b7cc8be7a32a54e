// The arithmetic of the leading-coefficient handlers: a channel whose first coefficient is not
// exactly 1 (a NaN included) is copied, divided by it, into out, with out[0] = 1.
#pragma once

#include <cstdint>

namespace lpc::kernels {

// True when it normalised a[0..n] into out.
template <class T>
bool normalizeByFirst(const T *a, T *out, int32_t n) {
  if (a[0] == T(1)) return false;
  for (int32_t i = 1; i <= n; ++i) out[i] = a[i] / a[0];
  out[0] = T(1);
  return true;
}

}  // namespace lpc::kernels
