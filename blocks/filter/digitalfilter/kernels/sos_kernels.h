// Floating-point cascades of second-order sections in direct forms I, I transposed, II and II
// transposed. Section s holds b0, b1, b2, a1, a2 at 5s ... 5s + 4 (a0 is taken as one); gain g0
// scales the input, g(s+1) the output of section s. The state pair of section s of channel c is at
// 2 * (c * S + s). States and output have the output type; a real coefficient meets a complex value
// as (b, +0) in a full product, while a real scale value multiplies each part alone.
//
// These are the written-order kernels: the contract, one channel, sample and section at a time.
// The tables run the shared section walk (sos_fast.h), which tests and benchmarks hold to these
// bit for bit.
#pragma once

#include "element_arith.h"
#include "kernel_args.h"

namespace digitalfilter::kernels {

template <class Coef>
struct SectionCoeffs {
  Coef b0, b1, b2, a1, a2;
  explicit SectionCoeffs(const Coef* c) : b0(c[0]), b1(c[1]), b2(c[2]), a1(c[3]), a2(c[4]) {}
};

// One section step per structure: u the section input, returns the section output.
struct SosDF1Step {
  static constexpr bool twoStateViews = true;
  template <class Out, class Coef>
  static Out step(Out u, const SectionCoeffs<Coef>& k, Out* z, Out* p) {
    Out y = productPromoted(u, k.b0);
    y = productPromoted(z[0], k.b1) + y;
    y = productPromoted(z[1], k.b2) + y;
    y = y - productPromoted(p[0], k.a1);
    y = y - productPromoted(p[1], k.a2);
    z[1] = z[0];
    z[0] = u;
    p[1] = p[0];
    p[0] = y;
    return y;
  }
};

struct SosDF1TStep {
  static constexpr bool twoStateViews = true;
  template <class Out, class Coef>
  static Out step(Out u, const SectionCoeffs<Coef>& k, Out* z, Out* p) {
    const Out v = u - p[0];
    const Out y = productPromoted(v, k.b0) + z[0];
    z[0] = productPromoted(v, k.b1) + z[1];
    z[1] = productPromoted(v, k.b2);
    p[0] = productPromoted(v, k.a1) + p[1];
    p[1] = productPromoted(v, k.a2);
    return y;
  }
};

struct SosDF2Step {
  static constexpr bool twoStateViews = false;
  template <class Out, class Coef>
  static Out step(Out u, const SectionCoeffs<Coef>& k, Out* s, Out*) {
    Out w = u - productPromoted(s[0], k.a1);
    w = w - productPromoted(s[1], k.a2);
    Out y = productPromoted(w, k.b0);
    y = productPromoted(s[0], k.b1) + y;
    y = productPromoted(s[1], k.b2) + y;
    s[1] = s[0];
    s[0] = w;
    return y;
  }
};

struct SosDF2TStep {
  static constexpr bool twoStateViews = false;
  template <class Out, class Coef>
  static Out step(Out u, const SectionCoeffs<Coef>& k, Out* s, Out*) {
    const Out y = productPromoted(u, k.b0) + s[0];
    s[0] = productPromoted(u, k.b1) + s[1];
    s[0] = s[0] - productPromoted(y, k.a1);
    s[1] = productPromoted(u, k.b2);
    s[1] = s[1] - productPromoted(y, k.a2);
    return y;
  }
};

// The common frame: channels in order, samples in order, sections in order.
template <class Step, class T, bool InComplex, bool CoefComplex>
struct SosCascadeKernel {
  using In = Elem<T, InComplex>;
  using Coef = Elem<T, CoefComplex>;
  using Out = Elem<T, InComplex || CoefComplex>;

  static void run(const SosKernelArgs& a) {
    const auto* input = static_cast<const In*>(a.inputData);
    const auto* coeffs = static_cast<const Coef*>(a.coeffs);
    const auto* gains = static_cast<const Coef*>(a.scaleValues);
    auto* states0 = static_cast<Out*>(a.states0);
    auto* states1 = static_cast<Out*>(a.states1);
    auto* output = static_cast<Out*>(a.outputData);
    const int sections = a.numSections;
    for (int c = 0; c < a.numChannels; ++c) {
      const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(c) * a.frameLength;
      const std::ptrdiff_t channelStates = 2 * static_cast<std::ptrdiff_t>(c) * sections;
      for (int j = 0; j < a.frameLength; ++j) {
        Out u = productScaled(widen<Out>(input[first + j]), gains[0]);
        for (int s = 0; s < sections; ++s) {
          const std::ptrdiff_t pair = channelStates + 2 * s;
          const SectionCoeffs<Coef> k(coeffs + 5 * s);
          Out* p = Step::twoStateViews ? states1 + pair : nullptr;
          const Out y = Step::step(u, k, states0 + pair, p);
          u = productScaled(y, gains[s + 1]);
        }
        output[first + j] = u;
      }
    }
  }
};

template <class T, bool I, bool C>
using SosDF1Kernel = SosCascadeKernel<SosDF1Step, T, I, C>;
template <class T, bool I, bool C>
using SosDF1TKernel = SosCascadeKernel<SosDF1TStep, T, I, C>;
template <class T, bool I, bool C>
using SosDF2Kernel = SosCascadeKernel<SosDF2Step, T, I, C>;
template <class T, bool I, bool C>
using SosDF2TKernel = SosCascadeKernel<SosDF2TStep, T, I, C>;

}  // namespace digitalfilter::kernels
