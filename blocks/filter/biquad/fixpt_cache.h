// The fixed-point run time: builds the fixed-point cache of the structure and stores it in the
// user data, or raises and stores nothing.
#pragma once

#include <tes.h>

namespace biquad {

void createFixptBiquadCache(TesStruct *S);

}  // namespace biquad
