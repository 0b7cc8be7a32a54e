// The floating-point distance loops of the vector quantizer encoder, compiled once.
#include "vqenc_distance.h"

namespace vqenc::distance {

#define VQENC_DISTANCE_DEFINE(E)                                                         \
  template void distances<E, false>(const E *, const E *, int, const E *, int, E *);    \
  template void distances<E, true>(const E *, const E *, int, const E *, int, E *);     \
  template int nearest<false, E>(const E *, int, E *);                                  \
  template int nearest<true, E>(const E *, int, E *);                                   \
  template void transpose<E>(const E *, int, int, int, E *);
VQENC_DISTANCE_DEFINE(float)
VQENC_DISTANCE_DEFINE(double)
#undef VQENC_DISTANCE_DEFINE

}  // namespace vqenc::distance
