// Conversion between host arrays and Python values. The rules are listed in orvane/__init__.py.
#pragma once

#include <pybind11/pybind11.h>
#include <qy.h>

namespace orvane {

// A new host array holding the value; TypeError or ValueError when it has no host form.
qy::ArrayPtr toHostArray(pybind11::handle value);

// A new Python value holding a copy of the array (None for a null array).
pybind11::object fromHostArray(const qyArray *a);

// A host object (class id above the function-handle id) seen from Python: opaque, passed back
// unchanged to whatever takes it.
struct HostObject {
  qy::ArrayPtr array;
};

void registerArrays(pybind11::module_ &m);

}  // namespace orvane
