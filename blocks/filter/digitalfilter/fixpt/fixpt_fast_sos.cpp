// Second-order-section kernels on stored integers: made here, where their lane loops are
// compiled.
#include "fixpt_fast_sos_kernel.h"

namespace digitalfilter::fixpt::fast {

KernelPtr makeSos(SosForm form, const SosValues &v, SosDims dims) {
  return keepIfValid(std::make_unique<sos_kernel::Sections>(form, v, dims));
}

}  // namespace digitalfilter::fixpt::fast
