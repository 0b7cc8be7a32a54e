// The row/column sum and product caches: the kernel kind chosen at start, the geometry, and the
// views on the input, the running values and the output.
#pragma once

#include <mathshared/dyn_dim_cache.h>

#include "kernels/rowcol_kernels.h"

namespace rowcolsumprod {

struct CacheGeometry {
  kernels::MSumProdKernelKind kind = kernels::Copy;
  int32_t rows = 0, cols = 0, workCount = 1;
  bool variableSize = false;
  bool input1D = false;
};

// Follows the current dimensions of a variable-size input (rows, cols) and sets the output's.
void followCurrentDims(TesStruct *S, CacheGeometry &g);

DSPYFcnCache *makeFltptCache(TesStruct *S, const CacheGeometry &g);
// Null with the error status set when the settings give no valid accumulator or intermediate
// product.
DSPYFcnCache *makeFixptCache(TesStruct *S, const CacheGeometry &g);

}  // namespace rowcolsumprod
