// The eight floating-point type sets of the decimation block, listed once. Index =
// 4 * single + 2 * complex input + complex coefficients; outputs, sums and accumulators are
// complex when either operand is.
#pragma once

#include <type_traits>

#include "element_ops.h"

namespace firdecim {

template <int Index>
struct FIRDnTypeSet {
  static_assert(Index >= 0 && Index < 8);
  static constexpr bool kSingle = (Index & 4) != 0;
  static constexpr bool kComplexInput = (Index & 2) != 0;
  static constexpr bool kComplexCoefficients = (Index & 1) != 0;
  using Real = std::conditional_t<kSingle, float, double>;
  using In = std::conditional_t<kComplexInput, Complex<Real>, Real>;
  using Coef = std::conditional_t<kComplexCoefficients, Complex<Real>, Real>;
  using Out = ProductOf<In, Coef>;
};

// Labels in index order (input, coefficients, precision).
inline constexpr const char *kTypeSetLabels[8] = {"RRD", "RCD", "CRD", "CCD", "RRS", "RCS", "CRS", "CCS"};

}  // namespace firdecim
