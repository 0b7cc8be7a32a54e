// Blocks that serve a built-in integer input as fixed point of its width (8 x size bits) with
// fraction length 0 give every quantity of an integer type the block's rounding and overflow
// modes, as the handle of a fixed-point type takes them; the products and sums formed from such
// a value then round and overflow as they do for the same values given as fixed point. Double and
// single keep the defaults of a floating quantity (no overflow handling, floor).
#pragma once

#include <tes_types.h>

namespace entry {

// int8, uint8, int16, uint16, int32, uint32.
inline bool isBuiltinIntegerType(int dataTypeId) {
  return dataTypeId >= tes::kTypeInt8 && dataTypeId <= tes::kTypeUint32;
}
// int8, int16, int32: the integers that signed fixed-point arithmetic takes.
inline bool isBuiltinSignedIntegerType(int dataTypeId) {
  return dataTypeId == tes::kTypeInt8 || dataTypeId == tes::kTypeInt16 ||
         dataTypeId == tes::kTypeInt32;
}

struct HandleModes {
  int overflow, rounding;
};

// The default modes to pass to the handle builder for a quantity of this type: the block's for a
// built-in integer (a fixed-point type gets them from the builder itself), else 0 and 3.
inline HandleModes integerHandleModes(int dataTypeId, int blockOverflow, int blockRounding) {
  if (isBuiltinIntegerType(dataTypeId)) return {blockOverflow, blockRounding};
  return {0, 3};
}

}  // namespace entry
