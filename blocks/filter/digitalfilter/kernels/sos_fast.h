// Second-order-section kernels as picked by the kernel tables. Real data runs a path that keeps
// several independent recursions in flight: channels side by side in vector lanes, and the
// sections of the cascade staggered by one sample (section s works on sample t - s while section
// s + 1 works on sample t - s - 1). Every channel, section and sample still takes exactly the
// operations of the written loop, in the same order, so the bits are those of the written-order
// kernel. Complex data runs the written-order kernel itself.
//
// The staggered path is built twice, for 256-bit vectors (four double or eight single channels a
// register) and for 512-bit vectors (eight double channels a register; single channels stay eight
// a register but gain the wider unit's registers and broadcasts); the processor picks at run time.
#pragma once

#include <cstring>
#include <type_traits>

#include "sos_kernels.h"
#include "vector_target.h"

namespace digitalfilter::kernels {

namespace sos_fast {

// Sections per staggered pass; longer cascades run in passes through the output buffer.
inline constexpr int passSections = 4;

#define DIGITALFILTER_INLINE inline __attribute__((always_inline))

#pragma GCC push_options
#pragma GCC target("avx2")
namespace bits256 {
#include "sos_stagger_unit.inc"

template <int F, class T>
void run(const SosKernelArgs& a) {
  runChannels<F, T, 32 / sizeof(T), 32 / sizeof(T)>(a);
}
}  // namespace bits256
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,avx512dq,avx512bw")
namespace bits512 {
#include "sos_stagger_unit.inc"

template <int F, class T>
void run(const SosKernelArgs& a) {
  if constexpr (std::is_same_v<T, double>) {
    runChannels<F, T, 8, 4>(a);
  } else {
    runChannels<F, T, 8, 8>(a);
  }
}
}  // namespace bits512
#pragma GCC pop_options

#undef DIGITALFILTER_INLINE

}  // namespace sos_fast

// Form: 0 DF1, 1 DF1T, 2 DF2, 3 DF2T.
template <int Form, class Step, class T, bool InComplex, bool CoefComplex>
struct SosFastKernel {
  static void run(const SosKernelArgs& a);
};

// Defined outside the class, so that the declarations below keep every other file from compiling
// the staggered path again.
template <int Form, class Step, class T, bool InComplex, bool CoefComplex>
void SosFastKernel<Form, Step, T, InComplex, CoefComplex>::run(const SosKernelArgs& a) {
  if constexpr (!InComplex && !CoefComplex) {
    // With no sections the written loop is one gain per sample; nothing to overlap.
    if (a.numSections > 0 && a.frameLength > 0 && a.numChannels > 0) {
      switch (activeVectorUnit()) {
        case VectorUnit::Bits512: sos_fast::bits512::run<Form, T>(a); return;
        case VectorUnit::Bits256: sos_fast::bits256::run<Form, T>(a); return;
        case VectorUnit::Base: break;
      }
    }
  }
  SosCascadeKernel<Step, T, InComplex, CoefComplex>::run(a);
}

// The real members of one form, compiled once each in the kernel object library (sos_fast_*.cpp):
// DIGITALFILTER_SOS_FAST_REAL(extern, ...) declares them, DIGITALFILTER_SOS_FAST_REAL(, ...)
// instantiates them.
#define DIGITALFILTER_SOS_FAST_REAL(EXTERN, FORM, STEP)                                         \
  EXTERN template struct digitalfilter::kernels::SosFastKernel<FORM, digitalfilter::kernels::STEP, \
                                                               double, false, false>;           \
  EXTERN template struct digitalfilter::kernels::SosFastKernel<FORM, digitalfilter::kernels::STEP, \
                                                               float, false, false>;

template <class T, bool I, bool C>
using SosDF1FastKernel = SosFastKernel<0, SosDF1Step, T, I, C>;
template <class T, bool I, bool C>
using SosDF1TFastKernel = SosFastKernel<1, SosDF1TStep, T, I, C>;
template <class T, bool I, bool C>
using SosDF2FastKernel = SosFastKernel<2, SosDF2Step, T, I, C>;
template <class T, bool I, bool C>
using SosDF2TFastKernel = SosFastKernel<3, SosDF2TStep, T, I, C>;

}  // namespace digitalfilter::kernels

DIGITALFILTER_SOS_FAST_REAL(extern, 0, SosDF1Step)
DIGITALFILTER_SOS_FAST_REAL(extern, 1, SosDF1TStep)
DIGITALFILTER_SOS_FAST_REAL(extern, 2, SosDF2Step)
DIGITALFILTER_SOS_FAST_REAL(extern, 3, SosDF2TStep)
