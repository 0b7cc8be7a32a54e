// Dimension records of the adaptive filters' ports.
#pragma once

#include <tes.h>

namespace adaptive {

// A record of `numDims` dimensions `dims` (referenced, not copied) and `width` elements.
inline DimsInfo dimsOf(int numDims, const int *dims, int width) {
  DimsInfo d = tqGetDefaultDimsInfo();
  d.width = width;
  d.numDims = numDims;
  d.dims = const_cast<int *>(dims);
  return d;
}

// A 1-by-1 port.
inline DimsInfo scalarDims() {
  static const int one[2] = {1, 1};
  return dimsOf(2, one, 1);
}

}  // namespace adaptive
