// Python callables registered as host-language functions, which deliverables reach by name
// through zebCallOrvane.
#pragma once

#include <pybind11/pybind11.h>
#include <zeb.h>

#include <optional>
#include <string>

namespace orvane {

void registerRegisteredFunctions(pybind11::module_ &m);

// Why the last call of a registered Python function on this thread failed (the Python
// exception's text, or what was wrong with its result), taken once: zebCallOrvane only passes a
// status back. Empty when no such call has failed since the last take.
std::optional<zeb::CallOutcome> takePythonFunctionFailure();

// Removes every registered Python function. Called at interpreter exit, while Python is whole.
void unregisterAllPythonFunctions();

}  // namespace orvane
