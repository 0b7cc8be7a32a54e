// Parameter registration and the block's declarations about code generation.
#pragma once

#include <tes.h>

namespace DSPTesCommon {

// Records n as the expected dialog-parameter count. A record holding another count gets
// "dsphost:param:countMismatch" (path, expected, actual) and false. On an engine record outside
// simulation mode 1 it then runs the block's mdlCheckParameters and gives false when that set the
// error status. Stand-alone records (no method table) run no check.
bool registerYFunctionParams(TesStruct *S, int n);

// The block uses the newer code-generation route; nothing to do on this host.
void dspEnableVEL33PlusCodeGen(TesStruct *S);

// The block runs inside a simulation through its generated code.
bool isYfunInTesCG(TesStruct *S);

}  // namespace DSPTesCommon
