// The fixed-point run-time cache: the same steps on fixed-point values whose attributes (word
// and fraction length, rounding, overflow) come from the block's settings; its ranges are
// logged and saved when it is destroyed.
#pragma once

#include <tes.h>

#include "firdn_cache.h"

namespace firdecim {

// Null with the error status set when a setting cannot be resolved.
MultiRateDSPYFcnCache *createFixptCache(TesStruct *S, const FIRDnInstanceData &record);

}  // namespace firdecim
