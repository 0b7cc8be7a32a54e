// The peak finder's run-time cache: the views of one instance and the search chosen at start.
#pragma once

#include <tes.h>

namespace peakfinder {

// Creates the cache (stored as user data); raises "threshLenWrong" for a threshold that is
// neither one value nor one per channel, and leaves the user data empty on any failure.
void createPeaksCache(TesStruct *S);

}  // namespace peakfinder
