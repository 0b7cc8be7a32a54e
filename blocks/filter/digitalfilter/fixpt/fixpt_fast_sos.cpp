// Second-order-section kernels on stored integers: made here, where their int64 lane loops are
// compiled (the 128-bit ones in fixpt_fast_sos_wide.cpp).
#include "fixpt_fast_sos_kernel.h"

namespace digitalfilter::fixpt::fast {

KernelPtr makeSos(SosForm form, const SosValues &v, SosDims dims) {
  if (KernelPtr k = keepIfValid(std::make_unique<sos_kernel::Sections<int64_t>>(form, v, dims)))
    return k;
  return sos_kernel::makeWide(form, v, dims);
}

}  // namespace digitalfilter::fixpt::fast
