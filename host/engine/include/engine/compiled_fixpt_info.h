// The host-language function "registerCompiledFixedPointInfo": blocks report the fixed-point
// types they compiled (setting name -> [signed, word length, fraction length]) under their block
// path; the host keeps the latest report of each block for its fixed-point tools and tests.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Settings in the order the block gave them.
using CompiledFixedPointInfo = std::vector<std::pair<std::string, std::array<double, 3>>>;

// The latest report of a block; empty when it reported none.
CompiledFixedPointInfo compiledFixedPointInfo(const std::string &blockPath);
void clearCompiledFixedPointInfo();

}  // namespace engine
