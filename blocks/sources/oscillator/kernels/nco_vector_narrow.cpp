// The vector frame for accumulators of up to 64 bits.
#include "kernels/nco_vector_impl.h"

namespace nco::kernels {

bool hasVectorFrame() { return vectorUnitPresent(); }

NCO_VECTOR_FRAME_INSTANCES(int8_t)
NCO_VECTOR_FRAME_INSTANCES(int16_t)
NCO_VECTOR_FRAME_INSTANCES(int32_t)
NCO_VECTOR_FRAME_INSTANCES(int64_t)

}  // namespace nco::kernels
