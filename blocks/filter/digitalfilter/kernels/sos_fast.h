// Second-order-section kernels as picked by the kernel tables: the section walk shared with the
// biquad block (sections/section_walk.h), on the digital filter's layout (five coefficients per
// section in one list, every gain applied, complex gains with complex coefficients). Every
// channel, section and sample takes the operations of the written-order kernel of sos_kernels.h
// in the same order, so the bits are the same; the walk only puts channels side by side in vector
// lanes and runs several sections over a tile of samples.
#pragma once

#include "sections/section_walk.h"
#include "sos_kernels.h"

namespace digitalfilter::kernels {

// The walk's section of each form: 0 DF1, 1 DF1T, 2 DF2, 3 DF2T.
template <int Form>
struct WalkSection;
template <>
struct WalkSection<0> {
  template <class Coef, class Out, class V>
  using type = sections::DF1Section<Coef, Out, V>;
};
template <>
struct WalkSection<1> {
  template <class Coef, class Out, class V>
  using type = sections::DF1TSection<Coef, Out, V>;
};
template <>
struct WalkSection<2> {
  template <class Coef, class Out, class V>
  using type = sections::DF2Section<Coef, Out, V>;
};
template <>
struct WalkSection<3> {
  template <class Coef, class Out, class V>
  using type = sections::DF2TSection<Coef, Out, V>;
};

// Step names the written-order form the kernel matches (sos_kernels.h).
template <int Form, class Step, class T, bool InComplex, bool CoefComplex>
struct SosFastKernel {
  static void run(const SosKernelArgs& a);
};

// Defined outside the class, so that the declarations below keep every other file from compiling
// the walk again.
template <int Form, class Step, class T, bool InComplex, bool CoefComplex>
void SosFastKernel<Form, Step, T, InComplex, CoefComplex>::run(const SosKernelArgs& a) {
  using In = Elem<T, InComplex>;
  using Coef = Elem<T, CoefComplex>;
  using Out = Elem<T, InComplex || CoefComplex>;
  const auto* coeffs = static_cast<const Coef*>(a.coeffs);
  sections::FrameJob<In, Coef, Coef, Out> f;
  f.frameLength = a.frameLength;
  f.numSections = a.numSections;
  f.gateScaleValues = false;
  f.input = static_cast<const In*>(a.inputData);
  f.numCoeffs = coeffs;
  f.denCoeffs = coeffs + 3;
  f.numStride = 5;
  f.denStride = 5;
  f.scaleValues = static_cast<const Coef*>(a.scaleValues);
  f.firstStates = static_cast<Out*>(a.states0);
  f.secondStates = Step::twoStateViews ? static_cast<Out*>(a.states1) : nullptr;
  f.output = static_cast<Out*>(a.outputData);
  sections::filterFrameChannels<WalkSection<Form>::template type>(f, 0, a.numChannels);
}

template <class T, bool I, bool C>
using SosDF1FastKernel = SosFastKernel<0, SosDF1Step, T, I, C>;
template <class T, bool I, bool C>
using SosDF1TFastKernel = SosFastKernel<1, SosDF1TStep, T, I, C>;
template <class T, bool I, bool C>
using SosDF2FastKernel = SosFastKernel<2, SosDF2Step, T, I, C>;
template <class T, bool I, bool C>
using SosDF2TFastKernel = SosFastKernel<3, SosDF2TStep, T, I, C>;

}  // namespace digitalfilter::kernels

// The eight members of one form, compiled once each in the kernel object library
// (one translation unit each): DIGITALFILTER_SOS_FAST(extern, ...) declares them,
// DIGITALFILTER_SOS_FAST(, ...) instantiates them.
#define DIGITALFILTER_SOS_FAST_ONE(EXTERN, FORM, STEP, T, I, C) \
  EXTERN template struct digitalfilter::kernels::SosFastKernel<FORM, digitalfilter::kernels::STEP, T, I, C>;
#define DIGITALFILTER_SOS_FAST(EXTERN, FORM, STEP)                \
  DIGITALFILTER_SOS_FAST_ONE(EXTERN, FORM, STEP, float, false, false)  \
  DIGITALFILTER_SOS_FAST_ONE(EXTERN, FORM, STEP, float, false, true)   \
  DIGITALFILTER_SOS_FAST_ONE(EXTERN, FORM, STEP, float, true, false)   \
  DIGITALFILTER_SOS_FAST_ONE(EXTERN, FORM, STEP, float, true, true)    \
  DIGITALFILTER_SOS_FAST_ONE(EXTERN, FORM, STEP, double, false, false) \
  DIGITALFILTER_SOS_FAST_ONE(EXTERN, FORM, STEP, double, false, true)  \
  DIGITALFILTER_SOS_FAST_ONE(EXTERN, FORM, STEP, double, true, false)  \
  DIGITALFILTER_SOS_FAST_ONE(EXTERN, FORM, STEP, double, true, true)

DIGITALFILTER_SOS_FAST(extern, 0, SosDF1Step)
DIGITALFILTER_SOS_FAST(extern, 1, SosDF1TStep)
DIGITALFILTER_SOS_FAST(extern, 2, SosDF2Step)
DIGITALFILTER_SOS_FAST(extern, 3, SosDF2TStep)
