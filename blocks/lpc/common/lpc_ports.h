// Port helpers shared by the linear prediction blocks.
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

#include "common/lpc_messages.h"

namespace lpc {

// A system object's ports have no lines: they count as connected.
inline bool inputConnected(TesStruct *S, int port) { return kSystemObject || tqGetInputPortConnected(S, port); }
inline bool outputConnected(TesStruct *S, int port) { return kSystemObject || tqGetOutputPortConnected(S, port); }

// rows x cols with numDims dimensions (one dimension: a vector of rows x cols elements).
inline bool setOutputDims(TesStruct *S, int port, int numDims, int rows, int cols) {
  if (numDims == 1) return tqSetOutputPortVectorDimension(S, port, rows * cols) != 0;
  return tqSetOutputPortMatrixDimensions(S, port, rows, cols) != 0;
}
inline bool setInputDims(TesStruct *S, int port, int numDims, int rows, int cols) {
  if (numDims == 1) {
    int storage[1] = {rows * cols};
    DimsInfo d = tqGetDefaultDimsInfo();
    d.width = rows * cols;
    d.numDims = 1;
    d.dims = storage;
    return tqSetInputPortDimensionInfo(S, port, &d);
  }
  return tqSetInputPortMatrixDimensions(S, port, rows, cols) != 0;
}

// Rows and columns of a dimension record (a 1-D record is one column).
inline int dimsRows(const DimsInfo *d) { return d->numDims >= 1 ? d->dims[0] : d->width; }
inline int dimsCols(const DimsInfo *d) { return d->numDims >= 2 ? d->dims[1] : 1; }

// The power input (port 1) holds one value per channel of the data input (port 0); true while
// either input has no size yet.
inline bool powerMatchesChannels(TesStruct *S) {
  if (DSPTesCommon::isInputDynamicallySized(S, 0) || DSPTesCommon::isInputDynamicallySized(S, 1)) return true;
  int s = 0, c = 0, ps = 0, pc = 0;
  DSPTesCommon::getInportSamplesAndChannels(S, 0, &s, &c);
  DSPTesCommon::getInportSamplesAndChannels(S, 1, &ps, &pc);
  return static_cast<long long>(ps) * pc == c;
}

// Every port's element count the run time relies on; false when one differs.
inline bool outputWidthIs(TesStruct *S, int port, long long width) { return tqGetOutputPortWidth(S, port) == width; }

}  // namespace lpc
