// Floating-point symmetric and antisymmetric direct-form FIR kernels. The delay line is folded: the
// two inputs that meet the same coefficient are added (symmetric) or subtracted (antisymmetric) into
// a tap sum, which is multiplied once; only h0 ... h(P-1), and h(P) for odd N, are read.
//
// Delay line: order = N - 1 elements per channel; at write position p, element (p + m) mod order
// holds the input m + 1 samples back. The position is shared by all channels.
#pragma once

#include "element_arith.h"
#include "kernel_args.h"

namespace digitalfilter::kernels {

enum class FirSymKind { gain, symmetricOdd, symmetricEven, antisymmetricOdd, antisymmetricEven };

template <class T, bool InComplex, bool CoefComplex>
struct FirSymTypes {
  using In = Elem<T, InComplex>;
  using Coef = Elem<T, CoefComplex>;
  using Out = Elem<T, InComplex || CoefComplex>;

  // A real tap sum (or input) meets a complex coefficient as (t, +0) in a full product; a complex
  // one meets a real coefficient part by part.
  static Out product(In t, Coef h) {
    if constexpr (!InComplex && CoefComplex) {
      return productPromoted(t, h);
    } else {
      return productScaled(t, h);
    }
  }
};

// N = 1: every element is the input times h0; no state or position is touched.
template <class T, bool InComplex, bool CoefComplex>
struct FirSymGainKernel {
  using Types = FirSymTypes<T, InComplex, CoefComplex>;
  static void run(const FirSymKernelArgs& a) {
    const auto* x = static_cast<const typename Types::In*>(a.inputData);
    const auto* h = static_cast<const typename Types::Coef*>(a.coeffs);
    auto* y = static_cast<typename Types::Out*>(a.outputData);
    const std::ptrdiff_t total = static_cast<std::ptrdiff_t>(a.numChannels) * a.frameLength;
    for (std::ptrdiff_t n = 0; n < total; ++n) y[n] = Types::product(x[n], h[0]);
  }
};

template <class T, bool InComplex, bool CoefComplex, bool Antisymmetric, bool OddLength>
struct FirSymFoldedKernel {
  using Types = FirSymTypes<T, InComplex, CoefComplex>;
  using In = typename Types::In;
  using Out = typename Types::Out;

  static In fold(In a, In b) {
    if constexpr (Antisymmetric) {
      return a - b;
    } else {
      return a + b;
    }
  }

  static void run(const FirSymKernelArgs& a) {
    const auto* input = static_cast<const In*>(a.inputData);
    const auto* h = static_cast<const typename Types::Coef*>(a.coeffs);
    auto* states = static_cast<In*>(a.states);
    auto* output = static_cast<Out*>(a.outputData);
    const int order = a.order;
    const int pairs = (order + 1) / 2;
    // p + d for 0 <= d < order, reduced by one conditional subtraction.
    auto at = [order](int p, int d) { return p + d >= order ? p + d - order : p + d; };
    int p = *a.circBuffIdx;
    for (int c = 0; c < a.numChannels; ++c) {
      In* s = states + static_cast<std::ptrdiff_t>(c) * order;
      const In* x = input + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      Out* y = output + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      p = *a.circBuffIdx;
      for (int j = 0; j < a.frameLength; ++j) {
        const In xj = x[j];
        In tapSum = fold(xj, s[at(p, order - 1)]);
        Out acc = Types::product(tapSum, h[0]);
        for (int k = 1; k < pairs; ++k) {
          tapSum = fold(s[at(p, k - 1)], s[at(p, order - 1 - k)]);
          acc = Types::product(tapSum, h[k]) + acc;
        }
        if constexpr (OddLength) acc = Types::product(s[at(p, pairs - 1)], h[pairs]) + acc;
        p = p == 0 ? order - 1 : p - 1;
        s[p] = xj;
        y[j] = acc;
      }
    }
    *a.circBuffIdx = p;
  }
};

template <class T, bool I, bool C>
using FirSymOddKernel = FirSymFoldedKernel<T, I, C, false, true>;
template <class T, bool I, bool C>
using FirSymEvenKernel = FirSymFoldedKernel<T, I, C, false, false>;
template <class T, bool I, bool C>
using FirAntisymOddKernel = FirSymFoldedKernel<T, I, C, true, true>;
template <class T, bool I, bool C>
using FirAntisymEvenKernel = FirSymFoldedKernel<T, I, C, true, false>;

// Kernel kind for N coefficients and structure code 3 (symmetric) or 4 (antisymmetric).
inline FirSymKind firSymKindFor(int coeffCount, int structureCode) {
  if (coeffCount == 1) return FirSymKind::gain;
  const bool odd = coeffCount % 2 == 1;
  if (structureCode == 4) return odd ? FirSymKind::antisymmetricOdd : FirSymKind::antisymmetricEven;
  return odd ? FirSymKind::symmetricOdd : FirSymKind::symmetricEven;
}

}  // namespace digitalfilter::kernels
