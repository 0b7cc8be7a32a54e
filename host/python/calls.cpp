// Calls from Python into the host. Every call converts its arguments to host arrays, runs with
// the interpreter lock held, collects the host warnings it raises and hands them to Python's
// warnings.warn (category orvane.HostWarning) once it returns, then raises orvane.HostError
// when the host reported an error, or returns the results.
#include "calls.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <tes_engine.h>
#include <zeb.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "arrays.h"
#include "registered_functions.h"

namespace py = pybind11;

namespace orvane {
namespace {

using HostCall =
    std::function<zeb::CallOutcome(int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[])>;

// The block command-line set-up call returns sizes elements 0..39 as one column.
constexpr qySize kSizeVectorLength = 40;

// Deliverables loaded so far, one per name. Never destroyed with the module's static data: the
// interpreter's exit unloads them while the host libraries they call are still whole.
std::map<std::string, std::unique_ptr<zeb::Deliverable>> &loadedDeliverables() {
  static auto *loaded = new std::map<std::string, std::unique_ptr<zeb::Deliverable>>;
  return *loaded;
}

zeb::Deliverable &deliverable(const std::string &name) {
  auto &loaded = loadedDeliverables();
  auto it = loaded.find(name);
  if (it == loaded.end()) it = loaded.emplace(name, zeb::Deliverable::open(name)).first;
  return *it->second;
}

zeb::CallOutcome failure(std::string id, std::string message, std::vector<std::string> args) {
  return zeb::CallOutcome{false, std::move(id), std::move(message), std::move(args)};
}


// Takes ownership of what a call left in plhs. An output that is one of the inputs, or repeats
// an earlier output, is copied, so that every array is freed exactly once.
std::vector<qy::ArrayPtr> takeOutputs(const std::vector<qyArray *> &plhs,
                                      const std::vector<qy::ArrayPtr> &inputs) {
  std::set<const qyArray *> owned;
  for (const qy::ArrayPtr &in : inputs) owned.insert(in.get());
  std::vector<qy::ArrayPtr> outputs;
  for (qyArray *p : plhs) {
    if (p && !owned.insert(p).second)
      outputs.emplace_back(qyDuplicateArray(p));
    else
      outputs.emplace_back(p);
  }
  return outputs;
}

// Runs one host call with nlhs = nargout (room for one result even when nargout is 0, which
// the callee may fill as the host's implicit answer).
std::vector<qy::ArrayPtr> callHost(const HostCall &call, const std::vector<qy::ArrayPtr> &inputs,
                                   int nargout) {
  // A negative left-hand count is the method-call convention of block builds, which would
  // read a record pointer from plhs: never sent from here.
  if (nargout < 0) throw py::value_error("nargout must not be negative");
  std::vector<qyArray *> prhs;
  for (const qy::ArrayPtr &in : inputs) prhs.push_back(in.get());
  std::vector<qyArray *> plhs(static_cast<size_t>(std::max(nargout, 1)), nullptr);
  zeb::CallOutcome outcome;
  std::vector<zeb::Warning> warnings;
  {
    zeb::WarningCollector collector;
    outcome = call(nargout, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
    warnings = collector.records();
  }
  std::vector<qy::ArrayPtr> outputs = takeOutputs(plhs, inputs);
  emitWarnings(warnings);
  if (!outcome.ok) throw zeb::HostError(outcome.id, outcome.message, outcome.args);
  return outputs;
}

// The host copies every argument before the call and holds the copies together; they are held
// to the memory limit a model and a system object have, checked before the first copy is made
// (a view of a few bytes can stand for gigabytes once copied).
void checkArgumentMemory(const std::string &callee, const py::args &args) {
  const long long limit = tes::modelMemoryLimit();
  long long total = 0;
  int position = 0;
  for (py::handle a : args) {
    ++position;
    const long long bytes = signalCopyBytes(a);
    if (bytes <= limit - total) {
      total += bytes;
      continue;
    }
    const std::string what = "its copy of argument " + std::to_string(position);
    throw zeb::HostError("dsphost:orvane:memoryLimit",
                         callee + ": " + what + " would take " + std::to_string(bytes) +
                             " bytes, more than the call's memory limit of " + std::to_string(limit) +
                             " bytes leaves (set TESSARYN_MEMORY_LIMIT to change it)",
                         {callee, what, std::to_string(bytes), std::to_string(limit)});
  }
}

std::vector<qy::ArrayPtr> hostArguments(const std::string &callee, const py::args &args) {
  checkArgumentMemory(callee, args);
  std::vector<qy::ArrayPtr> inputs;
  for (py::handle a : args) inputs.push_back(toHostArray(a));
  return inputs;
}

py::object pythonResults(const std::string &callee, const std::vector<qy::ArrayPtr> &outputs,
                         int nargout) {
  if (nargout == 0) return fromHostArray(outputs[0].get());
  for (int i = 0; i < nargout; ++i) {
    if (!outputs[static_cast<size_t>(i)]) {
      const std::string position = std::to_string(i + 1);
      throw zeb::HostError("dsphost:orvane:outputNotAssigned",
                           "'" + callee + "' did not assign output " + position,
                           {callee, position});
    }
  }
  if (nargout == 1) return fromHostArray(outputs[0].get());
  py::tuple results(static_cast<size_t>(nargout));
  for (int i = 0; i < nargout; ++i)
    results[static_cast<size_t>(i)] = fromHostArray(outputs[static_cast<size_t>(i)].get());
  return results;
}

HostCall deliverableCall(zeb::Deliverable &d) {
  return [&d](int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
    return d.call(nlhs, plhs, nrhs, prhs);
  };
}

py::object callDeliverable(const std::string &name, const py::args &args, int nargout) {
  zeb::Deliverable &d = deliverable(name);
  std::vector<qy::ArrayPtr> inputs = hostArguments(name, args);
  return pythonResults(name, callHost(deliverableCall(d), inputs, nargout), nargout);
}

zeb::CallOutcome callRegisteredFunction(const std::string &name, int nlhs, qyArray *plhs[],
                                        int nrhs, qyArray *prhs[]) {
  if (!zeb::hasOrvaneFunction(name))
    return failure("dsphost:orvane:unknownFunction", "no host-language function '" + name + "'",
                   {name});
  try {
    qy::AllocationScope scope;
    takePythonFunctionFailure();  // a reason left by an earlier call is not this one's
    const int status = zebCallOrvane(nlhs, plhs, nrhs, prhs, name.c_str());
    // A Python function passes back only its status; why it failed is kept beside it.
    std::optional<zeb::CallOutcome> python = takePythonFunctionFailure();
    if (status != 0 && python && !python->args.empty() && python->args[0] == name)
      return *python;
    if (status != 0)
      return failure("dsphost:orvane:functionFailed",
                     "host-language function '" + name + "' failed with status " +
                         std::to_string(status),
                     {name, std::to_string(status)});
    return {};
  } catch (...) {
    return zeb::outcomeFromCurrentException();
  }
}

py::object callFunction(const std::string &name, const py::args &args, int nargout) {
  std::vector<qy::ArrayPtr> inputs = hostArguments(name, args);
  HostCall call = [&name](int nlhs, qyArray *plhs[], int nrhs, qyArray *prhs[]) {
    return callRegisteredFunction(name, nlhs, plhs, nrhs, prhs);
  };
  return pythonResults(name, callHost(call, inputs, nargout), nargout);
}

// The command-line set-up call of a block library: right-hand arguments t, x, u (empty; x is
// therefore not the engine's 3-row version record), the method code 0, then the dialog
// parameters in order; one left-hand result, the size vector.
py::array_t<double> blockSizes(const std::string &block, const py::args &params) {
  zeb::Deliverable &d = deliverable(block);
  std::vector<qy::ArrayPtr> inputs;
  for (int i = 0; i < 3; ++i) inputs.emplace_back(qyCreateDoubleMatrix(0, 0, qyREAL));
  inputs.emplace_back(qyCreateDoubleScalar(0));
  for (qy::ArrayPtr &p : hostArguments(block, params)) inputs.push_back(std::move(p));
  std::vector<qy::ArrayPtr> outputs = callHost(deliverableCall(d), inputs, 1);
  const qyArray *v = outputs[0].get();
  if (!v || !qyIsDouble(v) || qyIsComplex(v) || qyGetNumberOfDimensions(v) != 2 ||
      qyGetM(v) != kSizeVectorLength || qyGetN(v) != 1)
    throw zeb::HostError("dsphost:orvane:badSizeVector",
                         "'" + block + "' did not return a 40-by-1 double size vector", {block});
  py::array_t<double> sizes(kSizeVectorLength);
  std::memcpy(sizes.mutable_data(), qyGetPr(v), kSizeVectorLength * sizeof(double));
  return sizes;
}

void unload(const std::optional<std::string> &name) {
  auto &loaded = loadedDeliverables();
  std::vector<std::unique_ptr<zeb::Deliverable>> dropped;
  for (auto it = loaded.begin(); it != loaded.end();) {
    if (!name || it->first == *name) {
      dropped.push_back(std::move(it->second));
      it = loaded.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<zeb::Warning> warnings;
  {
    zeb::WarningCollector collector;
    dropped.clear();  // runs the unload hooks
    warnings = collector.records();
  }
  emitWarnings(warnings);
}

std::vector<std::string> loadedNames() {
  std::vector<std::string> names;
  for (const auto &entry : loadedDeliverables()) names.push_back(entry.first);
  return names;
}

}  // namespace

void unloadAllDeliverables() { loadedDeliverables().clear(); }

void emitWarnings(const std::vector<zeb::Warning> &warnings) {
  if (warnings.empty()) return;
  py::module_ types = py::module_::import("orvane._types");
  py::object hostWarning = types.attr("HostWarning");
  py::object blockWarning = types.attr("BlockWarning");
  py::object warn = py::module_::import("warnings").attr("warn");
  auto utf8 = [](const std::string &s) {
    // Host texts should be UTF-8; anything else is shown with replacement characters.
    py::str out = py::reinterpret_steal<py::str>(
        PyUnicode_DecodeUTF8(s.data(), static_cast<py::ssize_t>(s.size()), "replace"));
    if (!out) throw py::error_already_set();
    return out;
  };
  for (const zeb::Warning &w : warnings) {
    py::str message = utf8(w.text);
    if (w.id.empty()) {
      if (PyErr_WarnEx(hostWarning.ptr(), PyUnicode_AsUTF8(message.ptr()), 1) < 0)
        throw py::error_already_set();
      continue;
    }
    // A warning instance carries its id; its type is the category. Called from here, stack level
    // 1 names the Python line that made the call, as PyErr_WarnEx does.
    warn(blockWarning(message, utf8(w.id)), py::arg("stacklevel") = 1);
  }
}

void registerCalls(py::module_ &m) {
  m.def("call", &callDeliverable, py::arg("name"), py::arg("nargout") = 1,
        "call(name, *args, nargout=1): call the deliverable NAME (loaded once from the build's "
        "deliverable folder) with the arguments as host arrays. Returns the result for "
        "nargout=1, a tuple for more, the optional implicit result or None for 0.");
  m.def("call_function", &callFunction, py::arg("name"), py::arg("nargout") = 1,
        "call_function(name, *args, nargout=1): call a host-language function registered by "
        "name (the functions deliverables reach through zebCallOrvane).");
  m.def("sizes", &blockSizes, py::arg("block"),
        "sizes(block, *dialog_params): the command-line set-up call of a block library; "
        "returns the 40 sizes elements as a 1-d float64 array.");
  m.def("unload", &unload, py::arg("name") = py::none(),
        "unload(name=None): unload one cached deliverable, or all; their unload hooks run and "
        "their warnings reach Python.");
  m.def("loaded", &loadedNames, "Names of the deliverables loaded so far, sorted.");
  m.def("deliverable_folder", &zeb::deliverableFolder,
        "The folder deliverables are loaded from.");
}

}  // namespace orvane
