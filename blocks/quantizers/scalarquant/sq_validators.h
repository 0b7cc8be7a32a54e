// The index validation routines of decoding, by invalid-index action (1 clip, 2 clip and warn,
// 3 error) and index type id (2 int8 .. 7 uint32).
#pragma once

#include <tes.h>

namespace scalarquant {

using IndexValidator = void (*)(TesStruct *S);

// Null for an action or type outside those ranges.
IndexValidator indexValidator(int action, int indexTypeId);

}  // namespace scalarquant
