// Floating-point IIR kernels, direct form I (circular buffers of past inputs and outputs, positions
// shared by all channels) and direct form I transposed. DivideA0 false gives the members chosen
// when a0 is one: they never read a0.
//
// Channel state block: zero part Z[0 .. Lb-1] then pole part P[0 .. La-1].
#pragma once

#include "element_arith.h"
#include "kernel_args.h"

namespace digitalfilter::kernels {

// The per-sample coefficient sets of an IIR call and 1/a0 of the set in use.
template <class Coef, bool DivideA0>
struct IirCoefficientSets {
  const Coef* num;
  const Coef* den;
  int numStride;
  int denStride;
  Coef a0Reciprocal{};

  explicit IirCoefficientSets(const IirKernelArgs& a)
      : num(static_cast<const Coef*>(a.numCoeffs)),
        den(static_cast<const Coef*>(a.denCoeffs)),
        numStride(a.singleCoeffSet ? 0 : a.numOrder + 1),
        denStride(a.singleCoeffSet ? 0 : a.denOrder + 1) {}

  const Coef* numSet(int j) const { return num + static_cast<std::ptrdiff_t>(j) * numStride; }
  const Coef* denSet(int j) const { return den + static_cast<std::ptrdiff_t>(j) * denStride; }
  // Once per channel from set 0, and again per sample when every sample has its own set. With a
  // set per sample, set 0 is read at sample 0 (a frame of no samples has no set to read).
  void startChannel() {
    if constexpr (DivideA0) {
      if (denStride == 0) a0Reciprocal = reciprocalOf(den[0]);
    }
  }
  void startSample(int j) {
    if constexpr (DivideA0) {
      if (denStride != 0) a0Reciprocal = reciprocalOf(denSet(j)[0]);
    }
  }
};

template <class T, bool InComplex, bool CoefComplex, bool DivideA0>
struct IirDF1Kernel {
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
    int zi = a.circBuffIdx[0];
    int pi = a.circBuffIdx[1];
    for (int c = 0; c < a.numChannels; ++c) {
      Out* z = states + static_cast<std::ptrdiff_t>(c) * a.statesPerChannel;
      Out* p = z + numOrder + 1;
      const In* x = input + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      Out* y = output + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      zi = a.circBuffIdx[0];
      pi = a.circBuffIdx[1];
      sets.startChannel();
      for (int j = 0; j < a.frameLength; ++j) {
        sets.startSample(j);
        const Coef* b = sets.numSet(j);
        const Coef* den = sets.denSet(j);
        const Out xj = widen<Out>(x[j]);
        Out acc = productScaled(xj, b[0]);
        for (int k = 1; k <= numOrder; ++k) {
          acc = acc + productScaled(z[zi], b[k]);
          zi = zi + 1 > numOrder ? 0 : zi + 1;
        }
        z[zi] = xj;
        for (int k = 1; k <= denOrder; ++k) {
          acc = acc - productScaled(p[pi], den[k]);
          pi = pi + 1 > denOrder ? 0 : pi + 1;
        }
        Out yj = acc;
        if constexpr (DivideA0) yj = productScaled(acc, sets.a0Reciprocal);
        p[pi] = yj;
        y[j] = yj;
      }
    }
    a.circBuffIdx[0] = zi;
    a.circBuffIdx[1] = pi;
  }
};

// Direct form I transposed: Z[0 .. Lb-2] and P[0 .. La-2] are partial sums; Z[Lb-1] and P[La-1]
// stay zero and are read as the state beyond the last one.
template <class T, bool InComplex, bool CoefComplex, bool DivideA0>
struct IirDF1TKernel {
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
    for (int c = 0; c < a.numChannels; ++c) {
      Out* z = states + static_cast<std::ptrdiff_t>(c) * a.statesPerChannel;
      Out* p = z + numOrder + 1;
      const In* x = input + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      Out* y = output + static_cast<std::ptrdiff_t>(c) * a.frameLength;
      sets.startChannel();
      for (int j = 0; j < a.frameLength; ++j) {
        sets.startSample(j);
        const Coef* b = sets.numSet(j);
        const Coef* den = sets.denSet(j);
        const Out d = widen<Out>(x[j]) - p[0];
        Out w = d;
        if constexpr (DivideA0) w = productScaled(d, sets.a0Reciprocal);
        y[j] = productPromoted(w, b[0]) + z[0];
        for (int k = 0; k < numOrder; ++k) z[k] = productPromoted(w, b[k + 1]) + z[k + 1];
        for (int k = 0; k < denOrder; ++k) p[k] = productPromoted(w, den[k + 1]) + p[k + 1];
      }
    }
  }
};

}  // namespace digitalfilter::kernels
