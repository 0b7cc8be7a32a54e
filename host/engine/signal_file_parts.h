// Pieces of the signal-file formats shared by the whole-file writers and the streams that write
// a recording as a run goes.
#pragma once

#include <engine/numeric_array.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The magic, version, length and header dict of a .npy file, padded with spaces to a multiple
// of 64 bytes and to at least minimumLength (room to rewrite the shape later in place).
std::string npyHeader(ElementType type, bool complex, bool fortranOrder, const std::vector<int64_t> &shape,
                      size_t minimumLength = 0);

// A sample in [-1, 1) as 16-bit PCM: scaled by 32768, rounded, saturated; NaN gives 0.
short pcm16Sample(double x);

}  // namespace engine
