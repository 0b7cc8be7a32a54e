// Floating-point lattice kernels with K reflection coefficients k1 ... kK per set: the
// moving-average lattice (FIR) and the autoregressive lattice (all-pole). State element i of a
// channel holds the backward value b_i of the previous sample, K elements per channel.
#pragma once

#include "element_arith.h"
#include "kernel_args.h"

namespace digitalfilter::kernels {

template <class T, bool InComplex, bool CoefComplex>
struct FirLatticeKernel {
  using In = Elem<T, InComplex>;
  using Coef = Elem<T, CoefComplex>;
  using Out = Elem<T, InComplex || CoefComplex>;

  static void run(const FirKernelArgs& a) {
    const auto* input = static_cast<const In*>(a.inputData);
    const auto* coeffs = static_cast<const Coef*>(a.coeffs);
    auto* states = static_cast<Out*>(a.states);
    auto* output = static_cast<Out*>(a.outputData);
    const int stages = a.order;
    const int setStride = a.singleCoeffSet ? 0 : stages;
    const bool lastStage = a.coeffCount > 1;
    for (int c = 0; c < a.numChannels; ++c) {
      Out* s = states + static_cast<std::ptrdiff_t>(c) * stages;
      const In* x = input + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      Out* y = output + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      for (int j = 0; j < a.frameLength; ++j) {
        const Coef* k = coeffs + static_cast<std::ptrdiff_t>(j) * setStride;  // k[i - 1] is k_i
        const Out xj = widen<Out>(x[j]);
        Out v = s[0];
        s[0] = xj;
        Out f = productScaled(v, k[0]) + xj;
        Out b = productScaled(xj, conjugateOf(k[0])) + v;
        for (int i = 2; i <= stages - 1; ++i) {
          v = s[i - 1];
          s[i - 1] = b;
          const Out nextB = productScaled(f, conjugateOf(k[i - 1])) + v;
          f = f + productScaled(v, k[i - 1]);
          b = nextB;
        }
        if (lastStage) {
          v = s[stages - 1];
          s[stages - 1] = b;
          f = f + productScaled(v, k[stages - 1]);
        }
        y[j] = f;
      }
    }
  }
};

template <class T, bool InComplex, bool CoefComplex>
struct AllPoleLatticeKernel {
  using In = Elem<T, InComplex>;
  using Coef = Elem<T, CoefComplex>;
  using Out = Elem<T, InComplex || CoefComplex>;

  static void run(const AllPoleKernelArgs& a) {
    const auto* input = static_cast<const In*>(a.inputData);
    const auto* coeffs = static_cast<const Coef*>(a.coeffs);
    auto* states = static_cast<Out*>(a.states);
    auto* output = static_cast<Out*>(a.outputData);
    const int stages = a.order;
    const int setStride = a.singleCoeffSet ? 0 : stages;
    for (int c = 0; c < a.numChannels; ++c) {
      Out* s = states + static_cast<std::ptrdiff_t>(c) * stages;
      const In* x = input + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      Out* y = output + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      for (int j = 0; j < a.frameLength; ++j) {
        const Coef* k = coeffs + static_cast<std::ptrdiff_t>(j) * setStride;  // k[i - 1] is k_i
        Out f = widen<Out>(x[j]) - productPromoted(s[stages - 1], k[stages - 1]);
        for (int i = stages - 1; i >= 1; --i) {
          f = f - productPromoted(s[i - 1], k[i - 1]);
          s[i] = productScaled(f, conjugateOf(k[i - 1])) + s[i - 1];
        }
        s[0] = f;
        y[j] = f;
      }
    }
  }
};

}  // namespace digitalfilter::kernels
