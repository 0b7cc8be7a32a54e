// The all-pole kernels, compiled once.
#include "kernel_tables.h"

namespace digitalfilter::kernels {

const std::array<AllPoleKernel, 40> allPoleKernelTable = detail::allPoleKernelTableEntries();

}  // namespace digitalfilter::kernels
