// Second-order-section kernels as picked by the kernel tables: the written-order kernels, with a
// faster path where one is available that gives the same bits.
#pragma once

#include "sos_kernels.h"

namespace digitalfilter::kernels {

template <class T, bool I, bool C>
using SosDF1FastKernel = SosDF1Kernel<T, I, C>;
template <class T, bool I, bool C>
using SosDF1TFastKernel = SosDF1TKernel<T, I, C>;
template <class T, bool I, bool C>
using SosDF2FastKernel = SosDF2Kernel<T, I, C>;
template <class T, bool I, bool C>
using SosDF2TFastKernel = SosDF2TKernel<T, I, C>;

}  // namespace digitalfilter::kernels
