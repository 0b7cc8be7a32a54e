// Generated code of the blocks whose output has the shape of input 0: with a variable-size
// input, the output's current dimensions are set from the input's at run time and the loops run
// over the elements the input holds now.
#pragma once

#include <cg/dspcg.h>
#include <tes.h>

namespace signalmgmt {

// The element count of input `in` at this step: the width as a constant for a fixed-size input;
// for a variable-size one a local holding the product of its current dimensions, which are also
// assigned to output `out`'s current dimensions when that output is variable size.
CG::IdxVal emitCarryCurrentDims(DSPCG::CoreCtx &g, TesStruct *S, const char *file, int line, int in = 0, int out = 0);

}  // namespace signalmgmt
