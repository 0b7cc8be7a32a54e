// The ports and their propagation shared by the blocks with one square input and one square output of the same
// shape and complexity (LDL' and Cholesky).
#pragma once

#include <tes.h>

namespace linalg {

// One input and one output, each dynamically sized, of inherited type and complexity; the input
// contiguous, fed through and overwritable, the output sample based. False when the host
// refused a port.
bool declareSquarePorts(TesStruct *S);
// The input must be square; a dynamically sized output becomes N x N.
void setSquareInputDims(TesStruct *S, int port, const DimsInfo *info);
// The output must be square; a dynamically sized input follows a non-scalar output.
void setSquareOutputDims(TesStruct *S, int port, const DimsInfo *info);
// The given port's complexity; the unknown side follows the known one; a disagreement gives
// "outputNotComplexInCplx" (complex input) or "outNotRealInReal" (real input).
void propagateSquareComplexity(TesStruct *S, int port, int complexity, bool isOutput);

}  // namespace linalg
