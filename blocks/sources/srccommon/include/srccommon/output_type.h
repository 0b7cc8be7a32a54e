// The output data type settings that the ramp, identity matrix and impulse sources share: a
// custom-float flag, a signedness, a type code (-3..8), a word length and a fraction length.
#pragma once

#include <tes.h>

namespace srccommon {

struct TypeParams {
  int customFloat;  // dialog index of the custom-float (override exemption) flag
  int isSigned;
  int code;
  int wordLength;
  int fractionLength;
};

// The custom-float, signedness and code arrays (one finite integral real double each, in range),
// then the word-length and fraction-length checkers. Raises the block's id of the first failure;
// false when one failed.
bool checkTypeParams(TesStruct *S, const TypeParams &p);

// Whether the model's data-type override applies to this code; when it does not, the override
// argument of the fixed-point calls is 1.
bool overrideApplies(TesStruct *S, const TypeParams &p);

// The output type of the identity matrix and impulse sources: -1 inherited, the override's double
// or single, fixed point for codes below -1, else the built-in id (fixed point of its width under a
// scaled-doubles override).
void setSourceOutputDataType(TesStruct *S, int port, const TypeParams &p);

}  // namespace srccommon
