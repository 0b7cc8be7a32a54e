// Python callables as host-language functions. A registered callable is called with its
// arguments converted as results are (fromHostArray) and its result converted as arguments are
// (toHostArray). Deliverables reach it through zebCallOrvane, which passes back only a status:
// a failure (the callable raised, or its result has no host form) returns 1 and leaves its
// reason here for call_function to raise.
//
// Calls into deliverables run with the interpreter lock held, so a callback normally runs on a
// thread that holds it already; it takes the lock all the same, for a call reached from any
// other thread or outside a Python call, and refuses once the interpreter is going away.
#include "registered_functions.h"

#include <qy.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "arrays.h"

namespace py = pybind11;

namespace orvane {
namespace {

thread_local std::optional<zeb::CallOutcome> lastFailure;

// Names registered from Python, so that interpreter exit removes them all.
std::set<std::string> &pythonFunctionNames() {
  static auto *names = new std::set<std::string>;
  return *names;
}

bool interpreterUsable() { return Py_IsInitialized() && !_Py_IsFinalizing(); }

// A reference to the Python callable, held as long as the host registry or a call in flight
// holds the function. It is dropped under the interpreter lock; once the interpreter is going
// away there is nothing to return it to, and it is left.
class PythonCallable {
 public:
  explicit PythonCallable(py::object fn) : fn_(fn.release().ptr()) {}
  ~PythonCallable() {
    if (!interpreterUsable()) return;
    py::gil_scoped_acquire gil;
    Py_DECREF(fn_);
  }
  PythonCallable(const PythonCallable &) = delete;
  PythonCallable &operator=(const PythonCallable &) = delete;
  py::handle get() const { return fn_; }

 private:
  PyObject *fn_;
};

int fail(const std::string &name, std::string id, std::string message, std::string detail) {
  lastFailure = zeb::CallOutcome{false, std::move(id), std::move(message), {name, std::move(detail)}};
  return 1;
}

// "ValueError: text" of the exception caught in e (called with the lock held).
std::string exceptionText(const py::error_already_set &e) {
  try {
    std::string type = py::str(e.type().attr("__name__"));
    std::string text = py::str(e.value());
    return text.empty() ? type : type + ": " + text;
  } catch (const py::error_already_set &) {
    return "an exception whose text cannot be read";
  }
}

// The host forms of what the callable returned: none for nlhs 0, the value itself for 1, the
// items of a tuple of exactly nlhs values for more. Throws py::type_error for a tuple of
// another length or a value with no host form.
std::vector<qy::ArrayPtr> hostResults(py::handle value, int nlhs) {
  std::vector<qy::ArrayPtr> results;
  if (nlhs == 1) results.push_back(toHostArray(value));
  if (nlhs <= 1) return results;
  if (!py::isinstance<py::tuple>(value) || py::len(value) != static_cast<size_t>(nlhs))
    throw py::type_error("expected a tuple of " + std::to_string(nlhs) + " results, got " +
                         std::string(py::str(value.get_type().attr("__name__"))) +
                         (py::isinstance<py::tuple>(value)
                              ? " of " + std::to_string(py::len(value))
                              : std::string()));
  for (py::handle item : value) results.push_back(toHostArray(item));
  return results;
}

// Runs one step of a call: what it throws becomes the failure ID of the call.
template <typename Step>
bool runStep(const std::string &name, const char *id, const std::string &what, Step step) {
  try {
    step();
    return true;
  } catch (py::error_already_set &e) {
    const std::string text = exceptionText(e);
    fail(name, id, "host-language function '" + name + "' " + what + text, text);
  } catch (const std::exception &e) {
    fail(name, id, "host-language function '" + name + "' " + what + e.what(), e.what());
  }
  return false;
}

int callPython(const std::string &name, const PythonCallable &callable, int nlhs,
               qyArray *plhs[], int nrhs, qyArray *prhs[]) {
  if (!interpreterUsable())
    return fail(name, "dsphost:orvane:interpreterFinalizing",
                "host-language function '" + name + "' is a Python function and Python is "
                "shutting down", "");
  py::gil_scoped_acquire gil;
  // An exception pending in the Python code that made the host call stays as it was.
  py::error_scope pending;
  py::tuple args(static_cast<size_t>(nrhs));
  py::object value;
  std::vector<qy::ArrayPtr> results;
  const bool ok =
      runStep(name, "dsphost:orvane:badFunctionArgument", "got an argument Python cannot take: ",
              [&] {
                for (int i = 0; i < nrhs; ++i)
                  args[static_cast<size_t>(i)] = fromHostArray(prhs[i]);
              }) &&
      runStep(name, "dsphost:orvane:functionRaised", "raised ",
              [&] { value = callable.get()(*args); }) &&
      runStep(name, "dsphost:orvane:badFunctionResult", "returned what the host cannot take: ",
              [&] { results = hostResults(value, nlhs); });
  if (!ok) return 1;
  for (int i = 0; i < nlhs; ++i) plhs[i] = results[static_cast<size_t>(i)].release();
  return 0;
}

zeb::HostError hostFunctionName(const std::string &name) {
  return zeb::HostError("dsphost:orvane:hostFunctionName",
                        "'" + name + "' is a function of the host and cannot be replaced or "
                        "removed from Python", {name});
}

void checkName(const std::string &name) {
  if (name.empty() || name.find('\0') != std::string::npos)
    throw py::value_error("a function name must be a non-empty str without NUL characters");
  if (zeb::isHostOrvaneFunction(name)) throw hostFunctionName(name);
}

void registerFunction(const std::string &name, const py::object &fn) {
  checkName(name);
  if (!PyCallable_Check(fn.ptr()))
    throw py::type_error("register_function needs a callable, not " +
                         std::string(py::str(fn.get_type().attr("__name__"))));
  auto callable = std::make_shared<PythonCallable>(fn);
  zeb::OrvaneFunction hostFunction = [name, callable](int nlhs, qyArray *plhs[], int nrhs,
                                                      qyArray *prhs[]) {
    return callPython(name, *callable, nlhs, plhs, nrhs, prhs);
  };
  if (!zeb::registerUserOrvaneFunction(name, std::move(hostFunction))) throw hostFunctionName(name);
  pythonFunctionNames().insert(name);
}

void unregisterFunction(const std::string &name) {
  checkName(name);
  pythonFunctionNames().erase(name);
  if (!zeb::unregisterUserOrvaneFunction(name))
    throw zeb::HostError("dsphost:orvane:unknownFunction",
                         "no host-language function '" + name + "' registered from Python",
                         {name});
}

}  // namespace

std::optional<zeb::CallOutcome> takePythonFunctionFailure() { return std::exchange(lastFailure, {}); }

void unregisterAllPythonFunctions() {
  for (const std::string &name : std::exchange(pythonFunctionNames(), {}))
    zeb::unregisterUserOrvaneFunction(name);
}

void registerRegisteredFunctions(py::module_ &m) {
  m.def("register_function", &registerFunction, py::arg("name"), py::arg("fn"),
        "register_function(name, fn): make the callable FN the host-language function NAME, "
        "which deliverables and call_function reach by name; replaces an earlier Python "
        "function of that name. Names of the host's own functions are refused (HostError "
        "dsphost:orvane:hostFunctionName).");
  m.def("unregister_function", &unregisterFunction, py::arg("name"),
        "unregister_function(name): remove the Python function NAME (HostError "
        "dsphost:orvane:unknownFunction when there is none).");
}

}  // namespace orvane
