// Second-order-section kernels in 128-bit words, apart from the int64 ones so that neither
// translation unit grows too long to compile.
#include "fixpt_fast_sos_kernel.h"

namespace digitalfilter::fixpt::fast::sos_kernel {

KernelPtr makeWide(SosForm form, const SosValues &v, SosDims dims) {
  return keepIfValid(std::make_unique<Sections<DSPFixpt::fast::Wide>>(form, v, dims));
}

}  // namespace digitalfilter::fixpt::fast::sos_kernel
