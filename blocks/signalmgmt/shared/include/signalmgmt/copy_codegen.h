// Code generation of the blocks whose step copies the input into the output unchanged (frame
// status conversion, contiguous copy): an output function that assigns every element (every
// current element of a variable-size input, whose current dimensions the output takes).
#pragma once

#include <tes.h>

namespace signalmgmt {

// The method code 135 body: builds the copy of input 0 into output 0 (width of output 0).
void generateInputCopy(TesStruct *S, void *cgHandle);

}  // namespace signalmgmt
