// The engine's side of the fixed-point min/max logs.
#pragma once

#include <string>

namespace engine {

// Maps the owner of a saved log (a block's instance record) to its block path; once per process.
void installMinMaxLogPaths();
void clearMinMaxLogs();

}  // namespace engine
