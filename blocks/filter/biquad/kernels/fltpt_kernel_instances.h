// The floating-point kernel pairs of the four structures, for the kernel object library only: each
// of its translation units instantiates one structure of one type set with
// BIQUAD_FLTPT_KERNEL_INSTANCE, so that no other file compiles the frame walk again.
#pragma once

#include "frame_kernels.h"
#include "kernel_sets.h"
#include "parallel_channels.h"
#include "sample_kernels.h"
#include "type_sets.h"

namespace biquad {

template <class In, class Coef, class Scale, class Out>
struct BiquadKernelFamilies<DF1Data<In, Coef, Scale, Out>> {
  static constexpr auto frameOutputs = &biquadDF1FrameOutputs<In, Coef, Scale, Out>;
  static constexpr auto sampleOutputs = &biquadDF1SampleOutputs<In, Coef, Scale, Out>;
  static constexpr auto sampleUpdate = &biquadDF1SampleUpdate<In, Coef, Scale, Out>;
};
template <class In, class Coef, class Scale, class Out>
struct BiquadKernelFamilies<DF1TData<In, Coef, Scale, Out>> {
  static constexpr auto frameOutputs = &biquadDF1TFrameOutputs<In, Coef, Scale, Out>;
  static constexpr auto sampleOutputs = &biquadDF1TSampleOutputs<In, Coef, Scale, Out>;
  static constexpr auto sampleUpdate = &biquadDF1TSampleUpdate<In, Coef, Scale, Out>;
};
template <class In, class Coef, class Scale, class Out>
struct BiquadKernelFamilies<DF2Data<In, Coef, Scale, Out>> {
  static constexpr auto frameOutputs = &biquadDF2FrameOutputs<In, Coef, Scale, Out>;
  static constexpr auto sampleOutputs = &biquadDF2SampleOutputs<In, Coef, Scale, Out>;
  static constexpr auto sampleUpdate = &biquadDF2SampleUpdate<In, Coef, Scale, Out>;
};
template <class In, class Coef, class Scale, class Out>
struct BiquadKernelFamilies<DF2TData<In, Coef, Scale, Out>> {
  static constexpr auto frameOutputs = &biquadDF2TFrameOutputs<In, Coef, Scale, Out>;
  static constexpr auto sampleOutputs = &biquadDF2TSampleOutputs<In, Coef, Scale, Out>;
  static constexpr auto sampleUpdate = &biquadDF2TSampleUpdate<In, Coef, Scale, Out>;
};

template <class Data>
BiquadKernelPair<Data> fltptBiquadKernels(bool frameBased) {
  using Families = BiquadKernelFamilies<Data>;
  if (frameBased) return {Families::frameOutputs, &biquadNoUpdate<Data>};
  return {Families::sampleOutputs, Families::sampleUpdate};
}

}  // namespace biquad

// Instantiates the kernel pair of one structure's data record (DF1Data ... DF2TData) and type set.
#define BIQUAD_FLTPT_KERNEL_INSTANCE(DATA, TYPE_SET)                                      \
  template biquad::BiquadKernelPair<biquad::BiquadDataOf<biquad::DATA, TYPE_SET>>        \
  biquad::fltptBiquadKernels<biquad::BiquadDataOf<biquad::DATA, TYPE_SET>>(bool);
