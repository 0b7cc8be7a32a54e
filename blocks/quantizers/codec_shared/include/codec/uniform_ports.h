// The uniform encoder's and decoder's port pieces: the integer type of a code port and the element
// count of a step. Header-only: the run loops are instantiated in each block's own build.
#pragma once

#include <DSPTesCommon.h>
#include <tes.h>

#include <cstddef>
#include <cstdint>

namespace codec::uniform {

// Calls fn with a value of the integer type that stores the codes of a port of data type id
// typeId (2 int8, 3 uint8, 4 int16, 5 uint16, 6 int32, 7 uint32); does nothing for another id.
template <class Fn>
void withCodeType(int typeId, Fn &&fn) {
  switch (typeId) {
    case 2: return fn(int8_t{});
    case 3: return fn(uint8_t{});
    case 4: return fn(int16_t{});
    case 5: return fn(uint16_t{});
    case 6: return fn(int32_t{});
    case 7: return fn(uint32_t{});
    default: return;
  }
}

// The real elements of one step (two a complex value), or 0 when the ports are empty or differ in
// width.
inline size_t stepElementCount(TesStruct *S) {
  const int width = tqGetInputPortWidth(S, 0);
  if (width < 1 || tqGetOutputPortWidth(S, 0) != width) return 0;
  return static_cast<size_t>(width) * (DSPTesCommon::isInputComplex(S, 0) ? 2 : 1);
}

}  // namespace codec::uniform
