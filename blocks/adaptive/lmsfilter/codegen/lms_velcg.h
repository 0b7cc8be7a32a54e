// The LMS filter block's code generation (method code 135): the initialize function (start
// index, edge-detection state, weights, input buffer) and the output function (reset test,
// adapt flag, one call of the LMS library function).
#pragma once

#include <tes.h>

namespace lms {

void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace lms
