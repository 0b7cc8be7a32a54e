// The second-order-section kernels: the complex members here, the real members of each form in
// sos_fast_<form>.cpp.
#include "kernel_tables.h"

namespace digitalfilter::kernels {

const std::array<std::array<SosKernel, 8>, 4> sosKernelTables = detail::sosKernelTablesEntries();

}  // namespace digitalfilter::kernels
