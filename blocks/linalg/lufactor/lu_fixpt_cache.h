// The LU block's fixed-point run time: builds the cache at start.
#pragma once

#include <tes.h>

namespace lufactor {

void createLUFixptCache(TesStruct *S);

}  // namespace lufactor
