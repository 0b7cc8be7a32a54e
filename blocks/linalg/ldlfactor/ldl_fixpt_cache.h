// The LDL' block's fixed-point run time: builds the cache at start.
#pragma once

#include <tes.h>

namespace ldlfactor {

void createLDLFixptCache(TesStruct *S);

}  // namespace ldlfactor
