// The vector frame for accumulators of 65 to 128 bits.
#include "kernels/nco_vector_impl.h"

namespace nco::kernels {

NCO_VECTOR_FRAME_INSTANCES(s128)

}  // namespace nco::kernels
