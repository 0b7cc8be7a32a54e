// Model runs from Python: orvane.run_model over the simulation engine.
#pragma once

#include <pybind11/pybind11.h>

namespace orvane {

void registerModels(pybind11::module_ &m);

}  // namespace orvane
