// Floating-point FIR kernels: direct form (circular delay line with a shared write position) and
// direct form transposed (partial sums updated in place).
#pragma once

#include "element_arith.h"
#include "kernel_args.h"

namespace digitalfilter::kernels {

// Direct form. The channel's first `order` state elements hold past inputs; element
// (idx + m - 1) mod order is the input m samples back. Every output is
// ((+0 + x*h0) + x[-1]*h1) + ... in this order.
template <class T, bool InComplex, bool CoefComplex>
struct FirDFKernel {
  using In = Elem<T, InComplex>;
  using Coef = Elem<T, CoefComplex>;
  using Out = Elem<T, InComplex || CoefComplex>;

  static void run(const FirKernelArgs& a) {
    const auto* input = static_cast<const In*>(a.inputData);
    const auto* coeffs = static_cast<const Coef*>(a.coeffs);
    auto* states = static_cast<In*>(a.states);
    auto* output = static_cast<Out*>(a.outputData);
    const int order = a.order;
    const int setStride = a.singleCoeffSet ? 0 : order + 1;
    int idx = *a.circBuffIdx;
    for (int c = 0; c < a.numChannels; ++c) {
      In* s = states + static_cast<std::ptrdiff_t>(c) * (order + 1);
      const In* x = input + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      Out* y = output + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      idx = *a.circBuffIdx;
      for (int j = 0; j < a.frameLength; ++j) {
        const Coef* h = coeffs + static_cast<std::ptrdiff_t>(j) * setStride;
        const In xj = x[j];
        Out acc = zeroOf<Out>() + productScaled(xj, h[0]);
        int pos = idx;
        for (int m = 1; m <= order; ++m) {
          acc = acc + productScaled(s[pos], h[m]);
          pos = nextPosition(pos, order);
        }
        if (order > 0) idx = previousPosition(idx, order);
        s[idx] = xj;
        y[j] = acc;
      }
    }
    *a.circBuffIdx = idx;
  }
};

// Direct form transposed. The channel's block holds order partial sums and one further element
// that stays zero and is read by the last tap.
template <class T, bool InComplex, bool CoefComplex>
struct FirTDFKernel {
  using In = Elem<T, InComplex>;
  using Coef = Elem<T, CoefComplex>;
  using Out = Elem<T, InComplex || CoefComplex>;

  static void run(const FirKernelArgs& a) {
    const auto* input = static_cast<const In*>(a.inputData);
    const auto* coeffs = static_cast<const Coef*>(a.coeffs);
    auto* states = static_cast<Out*>(a.states);
    auto* output = static_cast<Out*>(a.outputData);
    const int order = a.order;
    const int setStride = a.singleCoeffSet ? 0 : order + 1;
    for (int c = 0; c < a.numChannels; ++c) {
      Out* s = states + static_cast<std::ptrdiff_t>(c) * (order + 1);
      const In* x = input + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      Out* y = output + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      for (int j = 0; j < a.frameLength; ++j) {
        const Coef* h = coeffs + static_cast<std::ptrdiff_t>(j) * setStride;
        const In xj = x[j];
        y[j] = productScaled(xj, h[0]) + s[0];
        for (int k = 0; k < order; ++k) s[k] = productScaled(xj, h[k + 1]) + s[k + 1];
      }
    }
  }
};

}  // namespace digitalfilter::kernels
