// The symmetric and antisymmetric FIR kernels, compiled once.
#include "kernel_tables.h"

namespace digitalfilter::kernels {

const std::array<std::array<FirSymKernel, 8>, 5> firSymKernelTables = detail::firSymKernelTablesEntries();

}  // namespace digitalfilter::kernels
