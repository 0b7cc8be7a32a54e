// System objects from Python: orvane.SystemObject over the host's system-object runtime.
#pragma once

#include <pybind11/pybind11.h>

namespace orvane {

void registerSystemObjects(pybind11::module_ &m);

// Releases every live system object (their terminate methods run). Called at interpreter exit.
void releaseAllSystemObjects();

}  // namespace orvane
