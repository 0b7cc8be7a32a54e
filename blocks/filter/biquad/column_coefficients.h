// The system-object build takes its separate coefficients (ports with source 2, parameters with
// source 5) as L x 3 matrices stored column after column: b_j of section k at k + L*j, and a0 a1
// a2 the same way. The kernels read b0 b1 b2 of section k at 3k..3k+2 and a1 a2 at 2k, 2k+1.
// This copy moves one layout into the other, element by element of any size.
#pragma once

#include <cstddef>
#include <cstring>

namespace biquad {

inline void columnsToKernelLayout(const void *numerator, const void *denominator, void *kernelNum, void *kernelDen,
                                  int sections, size_t elementBytes) {
  const auto *num = static_cast<const unsigned char *>(numerator);
  const auto *den = static_cast<const unsigned char *>(denominator);
  auto *outNum = static_cast<unsigned char *>(kernelNum);
  auto *outDen = static_cast<unsigned char *>(kernelDen);
  const size_t L = static_cast<size_t>(sections);
  for (size_t k = 0; k < L; ++k) {
    for (size_t j = 0; j < 3; ++j)
      std::memcpy(outNum + (3 * k + j) * elementBytes, num + (k + L * j) * elementBytes, elementBytes);
    for (size_t j = 1; j < 3; ++j)
      std::memcpy(outDen + (2 * k + j - 1) * elementBytes, den + (k + L * j) * elementBytes, elementBytes);
  }
}

}  // namespace biquad
