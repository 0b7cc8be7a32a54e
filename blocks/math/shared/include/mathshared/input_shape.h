// The shape of input port 0 as the sum and product blocks read it: a 1-D input of width n is n
// rows by 1 column.
#pragma once

#include <tes.h>

namespace mathshared {

inline bool isInput1D(const TesStruct *S) { return tqGetInputPortNumDimensions(S, 0) < 2; }

inline int inputRows(const TesStruct *S) {
  if (isInput1D(S)) return tqGetInputPortWidth(S, 0);
  return tqGetInputPortDimensions(S, 0)[0];
}

inline int inputCols(const TesStruct *S) { return isInput1D(S) ? 1 : tqGetInputPortDimensions(S, 0)[1]; }

}  // namespace mathshared
