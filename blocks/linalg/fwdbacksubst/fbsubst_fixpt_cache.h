// The substitution block's fixed-point run time: builds the cache (value objects, kernel) at start.
#pragma once

#include <tes.h>

namespace fwdbacksubst {

void startFixptCache(TesStruct *S);

}  // namespace fwdbacksubst
