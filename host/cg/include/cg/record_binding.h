// Describing a block for code generation from its instance record: what the engine does before it
// sends method code 135 with the block's BlockCodeContext as the handle.
#pragma once

#include <functional>

#include "cg/block_context.h"

struct TesStruct_tag;

namespace CG {

// The IR type of a data-type id of the record's model: built-in ids, registered fixed-point
// types, scaled doubles as double. Null for an unknown id.
Type typeOfRecordDataType(const TesStruct_tag *S, int dataTypeId);

// Fills ctx's ports (data type, width, complexity, dimensions, variable size), work vectors
// (name, type, width, complexity; zero images, as the engine allocates them) and run-time
// parameters (name, type, element count, complexity, and their current data as byte images).
// Sets the unit's fixed-point resolver when it has none.
void describeBlockFromRecord(BlockCodeContext &ctx, const TesStruct_tag *S);

}  // namespace CG
