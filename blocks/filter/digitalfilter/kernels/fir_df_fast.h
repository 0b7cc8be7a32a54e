// Direct-form FIR kernel as picked by the kernel table: the written-order kernel, with a faster
// path where one is available that gives the same bits.
#pragma once

#include "fir_kernels.h"

namespace digitalfilter::kernels {

template <class T, bool InComplex, bool CoefComplex>
struct FirDFFastKernel {
  static void run(const FirKernelArgs& a) { FirDFKernel<T, InComplex, CoefComplex>::run(a); }
};

}  // namespace digitalfilter::kernels
