// Floating-point all-pole kernels, y = (x - a1*y[-1] - ... - aN*y[-N]) / a0, in direct form
// (circular buffer of past outputs with a shared write position) and direct form transposed.
// DivideA0 false gives the members chosen when a0 is one: they never read a0.
#pragma once

#include "element_arith.h"
#include "kernel_args.h"

namespace digitalfilter::kernels {

template <class T, bool InComplex, bool CoefComplex, bool DivideA0>
struct AllPoleDFKernel {
  using In = Elem<T, InComplex>;
  using Coef = Elem<T, CoefComplex>;
  using Out = Elem<T, InComplex || CoefComplex>;

  static void run(const AllPoleKernelArgs& a) {
    const auto* input = static_cast<const In*>(a.inputData);
    const auto* coeffs = static_cast<const Coef*>(a.coeffs);
    auto* states = static_cast<Out*>(a.states);
    auto* output = static_cast<Out*>(a.outputData);
    const int length = a.statesPerChannel;
    const int setStride = a.singleCoeffSet ? 0 : length;
    int idx = *a.circBuffIdx;
    for (int c = 0; c < a.numChannels; ++c) {
      Out* s = states + static_cast<std::ptrdiff_t>(c) * length;
      const In* x = input + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      Out* y = output + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      idx = *a.circBuffIdx;
      for (int j = 0; j < a.frameLength; ++j) {
        const Coef* coef = coeffs + static_cast<std::ptrdiff_t>(j) * setStride;
        Out acc = widen<Out>(x[j]);
        int pos = idx;
        for (int m = 1; m < length; ++m) {
          acc = acc - productPromoted(s[pos], coef[m]);
          pos = nextPosition(pos, length);
        }
        if constexpr (DivideA0) acc = divideBy(acc, coef[0]);
        idx = previousPosition(idx, length);
        s[idx] = acc;
        y[j] = acc;
      }
    }
    *a.circBuffIdx = idx;
  }
};

// Transposed form: N partial sums and one further element that stays zero.
template <class T, bool InComplex, bool CoefComplex, bool DivideA0>
struct AllPoleTDFKernel {
  using In = Elem<T, InComplex>;
  using Coef = Elem<T, CoefComplex>;
  using Out = Elem<T, InComplex || CoefComplex>;

  static void run(const AllPoleKernelArgs& a) {
    const auto* input = static_cast<const In*>(a.inputData);
    const auto* coeffs = static_cast<const Coef*>(a.coeffs);
    auto* states = static_cast<Out*>(a.states);
    auto* output = static_cast<Out*>(a.outputData);
    const int order = a.order;
    const int setStride = a.singleCoeffSet ? 0 : a.statesPerChannel;
    for (int c = 0; c < a.numChannels; ++c) {
      Out* s = states + static_cast<std::ptrdiff_t>(c) * a.statesPerChannel;
      const In* x = input + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      Out* y = output + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      for (int j = 0; j < a.frameLength; ++j) {
        const Coef* coef = coeffs + static_cast<std::ptrdiff_t>(j) * setStride;
        Out yj = widen<Out>(x[j]) + s[0];
        if constexpr (DivideA0) yj = divideBy(yj, coef[0]);
        y[j] = yj;
        for (int k = 0; k < order; ++k) s[k] = s[k + 1] - productScaled(yj, coef[k + 1]);
      }
    }
  }
};

}  // namespace digitalfilter::kernels
