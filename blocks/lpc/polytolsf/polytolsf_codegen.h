// The polynomial to LSF/LSP block's code-generation method.
#pragma once

#include <tes.h>

namespace lpc::polytolsf {

void mdlVELCG(TesStruct *S, void *hostData);

}  // namespace lpc::polytolsf
