// The reflection-coefficient or LPC to autocorrelation block's code-generation method.
#pragma once

#include <tes.h>

namespace lpc::refltoautocorr {

void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace lpc::refltoautocorr
