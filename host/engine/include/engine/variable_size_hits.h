// Hits of a variable-size signal as a sink records them: the current dimensions of a port, and
// the current elements of a sample-based hit, which the port holds packed column after column at
// the front of its buffer, put back at their own rows and columns of the largest size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TesStruct_tag;

namespace engine {

// The current dimensions of a port, one per compiled dimension; the compiled size where the port
// has no current size yet.
std::vector<int32_t> currentDimensions(const TesStruct_tag *S, bool input, int port);

// Writes the elements of a `current`-sized array, packed column-major in `packed`, to `out`, an
// array of the `largest` dimensions, each at its own indices (the corner of `out`); the other
// elements of `out` become zeros. A current size beyond the largest is taken as the largest, so
// that nothing is read or written outside the buffers (`out` holds the product of `largest`).
void unpackToCorner(const unsigned char *packed, const std::vector<int32_t> &current, const std::vector<int32_t> &largest,
                    size_t elementBytes, unsigned char *out);

}  // namespace engine
