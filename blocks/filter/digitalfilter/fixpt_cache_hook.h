// The seam between start and the fixed-point run time (fixpt/). The fixed-point library, CMake
// target digitalfilter_fixpt, defines this function; when that target exists the deliverable links
// it and compiles with DIGITALFILTER_HAS_FIXPT. Start calls it only for a filter type and structure
// pair that has a run time, after the fixed-point data type ids have been obtained; it builds the
// fixed-point cache and stores it in the user-data slot, or raises a message id and stores nothing.
#pragma once

#include <tes.h>

namespace digitalfilter {

void createFixptFilterCache(TesStruct *S);

}  // namespace digitalfilter
