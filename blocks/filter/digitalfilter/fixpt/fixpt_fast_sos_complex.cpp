// Second-order sections on stored integers where data, coefficients or scale values are complex:
// the choice of the kernel's complexity combination. The kernels themselves
// (fixpt_fast_sos_complex_kernel.h) are compiled one combination per unit; this unit only sees
// their factory's declaration.
#include "fixpt_fast_complex_kernels.h"

namespace digitalfilter::fixpt::fast {

namespace sos_complex {
template <bool D, bool K, bool G>
KernelPtr makeSections(SosForm form, const SosValues &v, SosDims dims);
}  // namespace sos_complex

KernelPtr makeSosComplex(SosForm form, const SosValues &v, SosDims dims) {
  const bool d = v.input->isComplex(), k = v.num->isComplex(), g = v.gain->isComplex();
  using namespace sos_complex;
  // Complex scale values with real coefficients keep the exact path.
  if (g && !k) return nullptr;
  if (g) {
    if (d) return makeSections<true, true, true>(form, v, dims);
    return makeSections<false, true, true>(form, v, dims);
  }
  if (d && k) return makeSections<true, true, false>(form, v, dims);
  if (d) return makeSections<true, false, false>(form, v, dims);
  if (k) return makeSections<false, true, false>(form, v, dims);
  return nullptr;
}

}  // namespace digitalfilter::fixpt::fast
