// The fixed-point caches are not built yet: a fixed-point input (or a floating-point input
// routed to them for range logging) is refused at start, before anything binds to its buffers.
#include "fixpt_cache.h"

#include "build_messages.h"

namespace biquad {

void createFixptBiquadCache(TesStruct *S) { raiseError(S, "fixptBiquadNotSupported"); }

}  // namespace biquad
