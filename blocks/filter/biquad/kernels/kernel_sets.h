// The kernel pair a cache runs for its structure, type set and processing mode: frame based, the
// frame outputs kernel and an update that does nothing; sample based, the sample outputs and
// sample update kernels.
#pragma once

#include "cascade_data.h"
#include "frame_kernels.h"
#include "parallel_channels.h"
#include "sample_kernels.h"

namespace biquad {

template <class Data>
using BiquadKernel = void (*)(const Data&);

template <class Data>
struct BiquadKernelPair {
  BiquadKernel<Data> outputs;
  BiquadKernel<Data> update;
};

// Frame-based processing has no update step.
template <class Data>
void biquadNoUpdate(const Data&) {}

template <class Data>
struct BiquadKernelFamilies;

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
BiquadKernelPair<Data> chooseBiquadKernels(bool frameBased) {
  using Families = BiquadKernelFamilies<Data>;
  if (frameBased) return {Families::frameOutputs, &biquadNoUpdate<Data>};
  return {Families::sampleOutputs, Families::sampleUpdate};
}

}  // namespace biquad
