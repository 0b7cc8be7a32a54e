// Floating-point IIR kernels, direct form II (circular buffer of the intermediate signal w, one
// position shared by all channels) and direct form II transposed. DivideA0 false gives the members
// chosen when a0 is one: they never read a0. Channel state block: max(Lb, La) elements.
#pragma once

#include <algorithm>

#include "element_arith.h"
#include "iir_df1_kernels.h"
#include "kernel_args.h"

namespace digitalfilter::kernels {

template <class T, bool InComplex, bool CoefComplex, bool DivideA0>
struct IirDF2Kernel {
  using In = Elem<T, InComplex>;
  using Coef = Elem<T, CoefComplex>;
  using Out = Elem<T, InComplex || CoefComplex>;

  // accD + x: a real input is added to the real part only.
  static Out addInput(Out accD, In x) {
    if constexpr (isComplex<Out> && !isComplex<In>) {
      return Out{accD.re + x, accD.im};
    } else {
      return accD + x;
    }
  }

  static void run(const IirKernelArgs& a) {
    const auto* input = static_cast<const In*>(a.inputData);
    auto* states = static_cast<Out*>(a.states);
    auto* output = static_cast<Out*>(a.outputData);
    IirCoefficientSets<Coef, DivideA0> sets(a);
    const int numOrder = a.numOrder;
    const int denOrder = a.denOrder;
    const int common = std::min(numOrder, denOrder);
    const int last = a.statesPerChannel - 1;
    int i = a.circBuffIdx[0];
    for (int c = 0; c < a.numChannels; ++c) {
      Out* s = states + static_cast<std::ptrdiff_t>(c) * a.statesPerChannel;
      const In* x = input + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      Out* y = output + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      i = a.circBuffIdx[0];
      sets.startChannel();
      for (int j = 0; j < a.frameLength; ++j) {
        sets.startSample(j);
        const Coef* b = sets.numSet(j);
        const Coef* den = sets.denSet(j);
        Out accD = zeroOf<Out>();
        Out accN = zeroOf<Out>();
        int k = 1;
        for (; k <= common; ++k) {
          const Out v = s[i];
          accD = accD - productPromoted(v, den[k]);
          accN = accN + productPromoted(v, b[k]);
          i = i + 1 > last ? 0 : i + 1;
        }
        for (int kd = k; kd <= denOrder; ++kd) {
          accD = accD - productPromoted(s[i], den[kd]);
          i = i + 1 > last ? 0 : i + 1;
        }
        for (int kn = k; kn <= numOrder; ++kn) {
          accN = accN + productPromoted(s[i], b[kn]);
          i = i + 1 > last ? 0 : i + 1;
        }
        Out w = addInput(accD, x[j]);
        if constexpr (DivideA0) w = productPromoted(w, sets.a0Reciprocal);
        s[i] = w;
        y[j] = productPromoted(w, b[0]) + accN;
      }
    }
    a.circBuffIdx[0] = i;
  }
};

// Direct form II transposed: S[0 .. M-1] partial sums, S[M] stays zero.
template <class T, bool InComplex, bool CoefComplex, bool DivideA0>
struct IirDF2TKernel {
  using In = Elem<T, InComplex>;
  using Coef = Elem<T, CoefComplex>;
  using Out = Elem<T, InComplex || CoefComplex>;

  static void run(const IirKernelArgs& a) {
    const auto* input = static_cast<const In*>(a.inputData);
    auto* states = static_cast<Out*>(a.states);
    auto* output = static_cast<Out*>(a.outputData);
    IirCoefficientSets<Coef, DivideA0> sets(a);
    const int numOrder = a.numOrder;
    const int denOrder = a.denOrder;
    const int common = std::min(numOrder, denOrder);
    for (int c = 0; c < a.numChannels; ++c) {
      Out* s = states + static_cast<std::ptrdiff_t>(c) * a.statesPerChannel;
      const In* x = input + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      Out* y = output + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      sets.startChannel();
      for (int j = 0; j < a.frameLength; ++j) {
        sets.startSample(j);
        const Coef* b = sets.numSet(j);
        const Coef* den = sets.denSet(j);
        // A complex input meets real coefficients part by part; a real input is used as (x, +0).
        const Out xj = widen<Out>(x[j]);
        const Out v = productScaled(xj, b[0]) + s[0];
        Out yj = v;
        if constexpr (DivideA0) yj = productPromoted(v, sets.a0Reciprocal);
        y[j] = yj;
        int k = 0;
        for (; k < common; ++k)
          s[k] = (productScaled(xj, b[k + 1]) + s[k + 1]) - productScaled(yj, den[k + 1]);
        for (int kn = k; kn < numOrder; ++kn) s[kn] = productScaled(xj, b[kn + 1]) + s[kn + 1];
        for (int kd = k; kd < denOrder; ++kd) s[kd] = s[kd + 1] - productScaled(yj, den[kd + 1]);
      }
    }
  }
};

}  // namespace digitalfilter::kernels
