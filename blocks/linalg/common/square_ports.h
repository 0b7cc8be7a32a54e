// The ports and their propagation shared by the blocks with one square input and one square output of the same
// shape and complexity (LDL' and Cholesky); the LU block shares the check of an output against the
// input's order.
#pragma once

#include <tes.h>

namespace linalg {

// True when output `port` is the n x n matrix (a scalar for n = 1) of an input of order n, or
// when either side is still unknown.
bool outputIsSquareOfOrder(TesStruct *S, int port, int n);
// The input's order (its first dimension), or -1 while it is dynamically sized.
int inputOrder(TesStruct *S);

// One input and one output, each dynamically sized, of inherited type and complexity; the input
// contiguous, fed through and overwritable, the output sample based. False when the host
// refused a port.
bool declareSquarePorts(TesStruct *S);
// The input must be square and an output already sized must be its N x N, else
// "outputNotSquareMatrix"; a dynamically sized output becomes N x N.
void setSquareInputDims(TesStruct *S, int port, const DimsInfo *info);
// The output must be square, and the N x N of an input already sized; a dynamically sized input
// follows a non-scalar output.
void setSquareOutputDims(TesStruct *S, int port, const DimsInfo *info);
// The given port's complexity; the unknown side follows the known one; a disagreement gives
// "outputNotComplexInCplx" (complex input) or "outNotRealInReal" (real input).
void propagateSquareComplexity(TesStruct *S, int port, int complexity, bool isOutput);

}  // namespace linalg
