// The FIR kernels (direct form with its vector paths, transposed, lattice), compiled once.
#include "kernel_tables.h"

namespace digitalfilter::kernels {

const std::array<FirKernel, 24> firKernelTable = detail::firKernelTableEntries();

}  // namespace digitalfilter::kernels
