// The LSF/LSP to polynomial block's code-generation method.
#pragma once

#include <tes.h>

namespace lpc::lsftopoly {

void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace lpc::lsftopoly
