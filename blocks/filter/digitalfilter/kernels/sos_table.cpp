// The table of the second-order-section kernels, which are compiled one per translation unit
// (see CMakeLists.txt).
#include "kernel_tables.h"

namespace digitalfilter::kernels {

const std::array<std::array<SosKernel, 8>, 4> sosKernelTables = detail::sosKernelTablesEntries();

}  // namespace digitalfilter::kernels
