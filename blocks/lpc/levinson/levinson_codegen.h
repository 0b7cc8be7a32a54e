// The Levinson-Durbin block's code-generation method.
#pragma once

#include <tes.h>

namespace lpc::levinson {

void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace lpc::levinson
