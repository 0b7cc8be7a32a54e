// The kernel pair a cache runs for its structure, type set and processing mode: frame based, the
// frame outputs kernel and an update that does nothing; sample based, the sample outputs and
// sample update kernels.
#pragma once

#include "cascade_data.h"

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

// The kernels of each data record: the fixed-point members specialise this in fixpt_kernels.h,
// the floating-point members in fltpt_kernel_instances.h.
template <class Data>
struct BiquadKernelFamilies;

template <class Data>
inline constexpr bool isFltptCascade = false;
template <class In, class Coef, class Scale, class Out>
inline constexpr bool isFltptCascade<DF1Data<In, Coef, Scale, Out>> = true;
template <class In, class Coef, class Scale, class Out>
inline constexpr bool isFltptCascade<DF1TData<In, Coef, Scale, Out>> = true;
template <class In, class Coef, class Scale, class Out>
inline constexpr bool isFltptCascade<DF2Data<In, Coef, Scale, Out>> = true;
template <class In, class Coef, class Scale, class Out>
inline constexpr bool isFltptCascade<DF2TData<In, Coef, Scale, Out>> = true;

// The floating-point kernel pairs are compiled once, per structure and type set, in the kernel
// object library (fltpt_kernel_instances.h); here they are only declared.
template <class Data>
BiquadKernelPair<Data> fltptBiquadKernels(bool frameBased);

template <class Data>
BiquadKernelPair<Data> chooseBiquadKernels(bool frameBased) {
  if constexpr (isFltptCascade<Data>) {
    return fltptBiquadKernels<Data>(frameBased);
  } else {
    using Families = BiquadKernelFamilies<Data>;
    if (frameBased) return {Families::frameOutputs, &biquadNoUpdate<Data>};
    return {Families::sampleOutputs, Families::sampleUpdate};
  }
}

}  // namespace biquad
