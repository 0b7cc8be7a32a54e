// The IIR direct-form kernels, compiled once.
#include "kernel_tables.h"

namespace digitalfilter::kernels {

const std::array<IirKernel, 64> iirKernelTable = detail::iirKernelTableEntries();

}  // namespace digitalfilter::kernels
