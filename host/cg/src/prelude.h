// Text of the run-time prelude printed at the top of every generated unit.
#pragma once

namespace CG {
extern const char *const kCPrelude;
}
