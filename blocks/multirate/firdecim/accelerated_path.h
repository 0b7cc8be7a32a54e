// Whether the block hands its direct-form frames to the accelerated multirate kernel library:
// for the code it generates (useHalideKernels) and for its own run time
// (useHalideRunTimeKernels). Both read the feature flag at every call.
#pragma once

#include <tes.h>

namespace firdecim {

bool useHalideKernels(TesStruct *S);
bool useHalideRunTimeKernels(TesStruct *S);

// Channels per worker task for the parallel channel split; 0 when no split applies.
int getChannelsPerTask(int channels);

}  // namespace firdecim
