// The extension module orvane._core. The package orvane (orvane/__init__.py) re-exports it.
//
// Each concern registers its own functions:
//   arrays.cpp          conversion between host arrays and Python values, HostObject
//   calls.cpp           deliverables, host-language functions by name, block command-line
//                       set-up call
//   registered_functions.cpp  Python callables registered as host-language functions
//   system_objects.cpp  system objects of sob_* deliverables
//   models.cpp          model files run through the simulation engine
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <kobrt/kobrt.h>
#include <winfcn/window_functions.h>
#include <zeb.h>

#include "arrays.h"
#include "calls.h"
#include "models.h"
#include "registered_functions.h"
#include "system_objects.h"

namespace py = pybind11;

namespace {

// Host errors reach Python as orvane.HostError(id, message, args).
void translateHostErrors(std::exception_ptr p) {
  try {
    if (p) std::rethrow_exception(p);
  } catch (const zeb::HostError &e) {
    py::object cls = py::module_::import("orvane._types").attr("HostError");
    py::object error = cls(e.id(), e.message(), py::tuple(py::cast(e.args())));
    PyErr_SetObject(cls.ptr(), error.ptr());
  }
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "Host calls and host-array conversion of the orvane package.";
  orvane::registerArrays(m);
  orvane::registerCalls(m);
  orvane::registerRegisteredFunctions(m);
  orvane::registerSystemObjects(m);
  orvane::registerModels(m);
  // "eps", "rcond", "eig" and "inv" for the design functions and call_function.
  kobrt::registerLinearAlgebraFunctions();
  // "hollabwinfcn2get" for the window block.
  winfcn::registerWindowFunctions();
  py::register_exception_translator(&translateHostErrors);
  // Unload hooks of deliverables run while the interpreter and the host libraries are whole.
  py::module_::import("atexit").attr("register")(
      py::cpp_function([] {
        orvane::releaseAllSystemObjects();
        orvane::unloadAllDeliverables();
        orvane::unregisterAllPythonFunctions();
      }));
}
