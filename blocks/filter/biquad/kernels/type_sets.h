// The eight floating-point type sets of the biquad block, listed once. Index =
// 4 * (single precision) + 2 * (complex input) + (complex coefficients); the output is complex
// when the input or the coefficients are, and scale values are always real.
#pragma once

#include <type_traits>

#include "complex_value.h"

namespace biquad {

template <int Index>
struct BiquadTypeSet {
  static_assert(Index >= 0 && Index < 8);
  static constexpr bool kSingle = (Index & 4) != 0;
  static constexpr bool kComplexInput = (Index & 2) != 0;
  static constexpr bool kComplexCoefficients = (Index & 1) != 0;
  using Scale = std::conditional_t<kSingle, float, double>;
  using In = std::conditional_t<kComplexInput, Complex<Scale>, Scale>;
  using Coef = std::conditional_t<kComplexCoefficients, Complex<Scale>, Scale>;
  using Out = std::conditional_t<kComplexInput || kComplexCoefficients, Complex<Scale>, Scale>;
};

inline constexpr int kNumBiquadTypeSets = 8;

// Data<In, Coef, Scale, Out> of type set Index, e.g. BiquadDataOf<DF2TData, 6>.
template <template <class, class, class, class> class Data, int Index>
using BiquadDataOf = Data<typename BiquadTypeSet<Index>::In, typename BiquadTypeSet<Index>::Coef,
                          typename BiquadTypeSet<Index>::Scale, typename BiquadTypeSet<Index>::Out>;

}  // namespace biquad
