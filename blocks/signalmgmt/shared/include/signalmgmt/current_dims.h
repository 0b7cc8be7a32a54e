// Blocks whose output has the shape of input 0 (copies, conversions, delays): a variable-size
// input's current dimensions go to the output at every step, and the step reads only the
// elements the input holds now.
#pragma once

#include <tes.h>

namespace signalmgmt {

// The element count of input `in`'s compiled (largest) dimensions, whatever its current ones.
long long compiledInputWidth(const TesStruct *S, int in = 0);

// True when input `in` and output `out` are both variable size.
bool carriesCurrentDims(const TesStruct *S, int in = 0, int out = 0);

// The number of elements input `in` holds at this step: its width when it is fixed size, else
// the product of its current dimensions, which then become output `out`'s (an output dimension
// the input lacks, as the column of a one-dimensional input made a column, is 1).
long long carryCurrentDims(TesStruct *S, int in = 0, int out = 0);

}  // namespace signalmgmt
