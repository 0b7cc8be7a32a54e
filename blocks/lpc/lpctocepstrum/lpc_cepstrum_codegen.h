// The LPC/cepstrum block's code-generation method.
#pragma once

#include <tes.h>

namespace lpc::lpctocepstrum {

void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace lpc::lpctocepstrum
