// Conversion between host arrays and Python values. The rules are listed in orvane/__init__.py.
#pragma once

#include <pybind11/pybind11.h>
#include <qy.h>

namespace orvane {

// A new host array holding the value; TypeError or ValueError when it has no host form.
qy::ArrayPtr toHostArray(pybind11::handle value);

// Bytes toHostArray takes on the host's side for a signal before the host array exists: the
// host array of a numeric array and the Fortran-ordered native copy it is made from when the
// array is not one; of a FixedPoint, the host array and the stored integers' form it is read
// from (with the copies that form is built through). Zero for any other value (scalars, or
// values no signal is made of).
long long signalCopyBytes(pybind11::handle value);

// A new Python value holding a copy of the array (None for a null array).
pybind11::object fromHostArray(const qyArray *a);

// A host object (class id above the function-handle id) seen from Python: opaque, passed back
// unchanged to whatever takes it.
struct HostObject {
  qy::ArrayPtr array;
};

void registerArrays(pybind11::module_ &m);

}  // namespace orvane
