// Variable-size signals through the element-wise quantizers and codecs. The signal input (port 0)
// may be variable size: every output has its current dimensions, and the blocks work on its
// current elements, which the host packs at the start of the largest buffer. The other inputs
// (boundary points, codebooks, tables) size the run-time state at start, so they take fixed-size
// signals only and the host refuses a variable-size one before the run. Header-only, so that
// each build compiles it with its own tq services.
#pragma once

#include <tes.h>

namespace quantizers {

inline bool isVariableSizeInput(const TesStruct *S) { return tqGetInputPortDimensionsMode(S, 0) == 1; }

// The elements of a port's compiled (largest) dimensions; 0 beyond int.
inline int compiledElements(const int *dims, int numDims) {
  long long n = 1;
  for (int d = 0; d < numDims; ++d) n *= dims ? dims[d] : 0;
  return n < 0 || n > 0x7fffffff ? 0 : static_cast<int>(n);
}

// The elements of input 0's largest frame (the port width query gives a variable-size port's
// current elements). Start sizes views and checks on it.
inline int largestInputWidth(const TesStruct *S) {
  if (!isVariableSizeInput(S)) return tqGetInputPortWidth(S, 0);
  return compiledElements(tqGetInputPortDimensions(S, 0), tqGetInputPortNumDimensions(S, 0));
}
inline int largestOutputWidth(const TesStruct *S, int port) {
  if (tqGetOutputPortDimensionsMode(S, port) != 1) return tqGetOutputPortWidth(S, port);
  return compiledElements(tqGetOutputPortDimensions(S, port), tqGetOutputPortNumDimensions(S, port));
}

// The elements of input 0's current frame (the largest for a fixed-size input).
inline int currentInputWidth(const TesStruct *S) { return tqGetInputPortWidth(S, 0); }

// The sizes method's part: the inputs after port 0 take fixed-size signals only.
inline void fixParameterInputsSize(TesStruct *S) {
  for (int port = 1; port < tqGetNumInputPorts(S); ++port) tqSetInputPortDimensionsMode(S, port, 0);
}

// The sizes method of the vector quantizers, whose input frames are vectors of the codeword
// length (or rows of indices) fixed at start: every input takes fixed-size signals only.
inline void fixAllInputsSize(TesStruct *S) {
  for (int port = 0; port < tqGetNumInputPorts(S); ++port) tqSetInputPortDimensionsMode(S, port, 0);
}

// The dimensions-mode method: input 0's mode is every output's.
inline void followSignalDimensionsMode(TesStruct *S, int port, int mode) {
  tqSetInputPortDimensionsMode(S, port, mode);
  if (port != 0) return;
  for (int out = 0; out < tqGetNumOutputPorts(S); ++out) tqSetOutputPortDimensionsMode(S, out, mode);
}

// Work widths: with a variable-size input the host gives every output input 0's current
// dimensions before each output call.
inline void carrySignalSizeToOutputs(TesStruct *S) {
  if (!isVariableSizeInput(S)) return;
  for (int out = 0; out < tqGetNumOutputPorts(S); ++out) tqSetInputPortDimsSameAsOutputPortDims(S, 0, out);
}

}  // namespace quantizers
