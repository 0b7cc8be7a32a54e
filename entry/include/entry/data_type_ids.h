// Block data-type ids of host arrays.
#pragma once

#include <qy.h>

namespace entry {

// Logical -> 8, double -> 0, single -> 1, int8..uint32 -> 2..7; any other class (or null) -> -10.
int classIdToDataTypeId(const qyArray *a);

}  // namespace entry
