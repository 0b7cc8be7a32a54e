// Questions about a block's ports as propagation has left them. Every predicate answers false
// for a port that does not exist. Shapes: oriented = two dimensions, unoriented = one; a vector
// is 1-D or 2-D with one dimension 1; a row vector is 1 x n with n != 1; a column vector is
// n x 1 (so 1 x 1 is a column only); a full matrix has both dimensions above 1.
#pragma once

#include <tes.h>

namespace DSPTesCommon {

// ---- Data types (see data_types.h for the fixed-point attributes) -----------------------------
bool isInputDouble(TesStruct *S, int port);
bool isInputSingle(TesStruct *S, int port);
bool isInputFloat(TesStruct *S, int port);  // double or single
bool isOutputDouble(TesStruct *S, int port);
bool isOutputSingle(TesStruct *S, int port);
bool isOutputFloat(TesStruct *S, int port);
bool isOutputFloatOrSignedInteger(TesStruct *S, int port);
bool isInputDynamicallyTyped(TesStruct *S, int port);  // type still -1
bool isOutputDynamicallyTyped(TesStruct *S, int port);
bool anyInputOrOutputDtypesFloat(TesStruct *S);
bool anyInputOrOutputDtypesFixpt(TesStruct *S);
bool inportAndOutportHaveSameDataType(TesStruct *S, int inPort, int outPort);

// ---- Complexity -------------------------------------------------------------------------------
bool isInputComplex(TesStruct *S, int port);  // complexity 1
bool isOutputComplex(TesStruct *S, int port);
bool isInputReal(TesStruct *S, int port);  // complexity 0

// ---- Shapes -----------------------------------------------------------------------------------
bool isInputScalar(TesStruct *S, int port);
bool isOutputScalar(TesStruct *S, int port);
bool isInputVector(TesStruct *S, int port);
bool isOutputVector(TesStruct *S, int port);
bool isInputRowVector(TesStruct *S, int port);
bool isOutputRowVector(TesStruct *S, int port);
bool isInputColVector(TesStruct *S, int port);
bool isOutputColVector(TesStruct *S, int port);
bool isInputFullMatrix(TesStruct *S, int port);
bool isOutputFullMatrix(TesStruct *S, int port);
bool isInputSquareMatrix(TesStruct *S, int port);
bool isInput1or2D(TesStruct *S, int port);
bool isOutput1or2D(TesStruct *S, int port);
bool isInput2D(TesStruct *S, int port);
bool isInputOriented(TesStruct *S, int port);  // two dimensions
bool isOutputOriented(TesStruct *S, int port);
bool isInputUnoriented(TesStruct *S, int port);  // one dimension
bool isOutputUnoriented(TesStruct *S, int port);
bool isInputDynamicallySized(TesStruct *S, int port);  // width still -1
bool isOutputDynamicallySized(TesStruct *S, int port);
bool isInputVariableSize(TesStruct *S, int port);  // dimensions mode 1
bool isOutputVariableSize(TesStruct *S, int port);
bool isInputFrameDataOn(TesStruct *S, int port);   // frame data 1
bool isInputFrameDataOff(TesStruct *S, int port);  // frame data 0
bool isInputConnected(TesStruct *S, int port);
bool isOutputConnected(TesStruct *S, int port);

bool areAllInputDimensionsDefined(TesStruct *S);
bool areAllPortDimensionsDefined(TesStruct *S);
// The numDims sizes are all known (no -1).
bool DimensionsKnown(const int *dims, int numDims);
bool areCorrespondingDimsIdentical(const int *dimsA, const int *dimsB, int count);

// ---- Samples and channels ---------------------------------------------------------------------
// 2-D: (rows, columns); 1-D: (width, 1); N-D: (first dimension, product of the others).
// False, leaving the outputs alone, for a missing or unsized port.
bool getInportSamplesAndChannels(TesStruct *S, int port, int *samples, int *channels);
bool getOutportSamplesAndChannels(TesStruct *S, int port, int *samples, int *channels);
inline bool getInportSampsAndChans(TesStruct *S, int port, int *samples, int *channels) {
  return getInportSamplesAndChannels(S, port, samples, channels);
}
inline bool getOutportSampsAndChans(TesStruct *S, int port, int *samples, int *channels) {
  return getOutportSamplesAndChannels(S, port, samples, channels);
}
bool getNDInputSamplesAndChannels(TesStruct *S, int port, int *samples, int *channels);
// Bytes of the input's compiled buffer (width x element size, doubled when complex); -1 unknown.
long long getInputPortBufferSize(TesStruct *S, int port);
// The smallest power of two >= n (1 for n <= 1); 0 when it would not fit in an int.
int getNextPow2(int n);

// ---- Rates ------------------------------------------------------------------------------------
bool isBlockContinuous(TesStruct *S, int sampleTimeIndex);
bool isBlockMultiRate(TesStruct *S, int inPort, int outPort);
bool isModelMultiTasking(TesStruct *S);
bool areAllInputPortsSameBehaviorSampleTime(TesStruct *S);
bool areAllInputPortsDiscreteSampleTime(TesStruct *S);

// ---- Back-propagation -------------------------------------------------------------------------
// Proposes to input `port` a row vector of output 0's column count / a column vector of the
// output's dimension d (0-based). False when the proposal was refused or the output is unsized.
bool BackPropMatrixToRowVector(TesStruct *S, int port, const DimsInfo *outputInfo);
bool BackPropArrayToColVector(TesStruct *S, int port, int dim, const DimsInfo *outputInfo);

}  // namespace DSPTesCommon
