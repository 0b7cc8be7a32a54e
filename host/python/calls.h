// Calls from Python into the host: deliverables through zebFunction, host-language functions by
// name, and a block library's command-line set-up call.
#pragma once

#include <pybind11/pybind11.h>
#include <zeb.h>

#include <string>
#include <vector>

namespace orvane {

void registerCalls(pybind11::module_ &m);

// Hands host warnings, in order, to Python's warnings.warn: category orvane.BlockWarning (with
// the id as its attribute) for those with a message id, orvane.HostWarning for the others.
void emitWarnings(const std::vector<zeb::Warning> &warnings);

// Unloads every cached deliverable (their unload hooks run). Called at interpreter exit.
void unloadAllDeliverables();

}  // namespace orvane
