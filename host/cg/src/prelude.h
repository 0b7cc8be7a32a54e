// Text of the run-time prelude printed at the top of every generated unit.
#pragma once

#include <string>

namespace CG {
// The whole prelude (every helper).
extern const char *const kCPrelude;
// The prelude with only the helpers that `code` (the rest of the unit) calls.
std::string preludeFor(const std::string &code);
}
