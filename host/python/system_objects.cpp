// orvane.SystemObject: creates a system object from a sob_* deliverable with dialog parameters,
// steps it over frames, tunes, resets and releases it. Every call collects the host warnings it
// raises and hands them to Python before any error is raised; errors come back as
// orvane.HostError with the message id of the system catalogs and its arguments.
#include "system_objects.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <sysobj/runtime.h>
#include <tescommon/messages.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "arrays.h"
#include "calls.h"

namespace py = pybind11;

namespace orvane {
namespace {

class PySystemObject;

std::set<PySystemObject *> &liveObjects() {
  static auto *live = new std::set<PySystemObject *>;
  return *live;
}

// Runs fn with the host's warnings collected, hands them to Python, then lets errors through.
template <class Fn>
auto withWarnings(Fn &&fn) -> decltype(fn()) {
  std::vector<zeb::Warning> warnings;
  std::exception_ptr error;
  decltype(fn()) result{};
  {
    zeb::WarningCollector collector;
    try {
      result = fn();
    } catch (...) {
      error = std::current_exception();
    }
    warnings = collector.records();
  }
  emitWarnings(warnings);
  if (error) std::rethrow_exception(error);
  return result;
}

// Signals are numeric arrays or fixed-point values; a 1-d array (or a flat list) is one channel:
// a column.
py::object signalForm(py::handle value) {
  py::object v = py::reinterpret_borrow<py::object>(value);
  if (py::isinstance(v, py::module_::import("orvane._types").attr("FixedPoint"))) {
    if (py::len(v.attr("shape")) == 1) v = v.attr("reshape")(-1, 1);
    return v;
  }
  if (py::isinstance<py::list>(v) || py::isinstance<py::tuple>(v))
    v = py::module_::import("numpy").attr("asarray")(v);
  if (py::isinstance<py::array>(v) && v.attr("ndim").cast<int>() == 1) v = v.attr("reshape")(-1, 1);
  return v;
}

class PySystemObject {
 public:
  PySystemObject(const std::string &deliverable, const py::args &params,
                 const std::optional<std::string> &name, bool variableSize,
                 const std::optional<std::vector<std::vector<int>>> &maxShapes, bool frameBased) {
    std::vector<qy::ArrayPtr> hostParams;
    for (py::handle p : params) hostParams.push_back(toHostArray(p));
    sysobj::SystemObjectOptions options;
    options.name = name.value_or(deliverable);
    options.variableSizeInputs = variableSize;
    options.frameBasedInputs = frameBased;
    if (maxShapes) options.maxInputDims = *maxShapes;
    object_ = withWarnings([&] {
      return std::make_shared<sysobj::SystemObject>(deliverable, std::move(hostParams), options);
    });
    liveObjects().insert(this);
  }
  ~PySystemObject() {
    liveObjects().erase(this);
    releaseQuietly();
  }
  PySystemObject(const PySystemObject &) = delete;
  PySystemObject &operator=(const PySystemObject &) = delete;

  // The host's copies of the inputs and of the outputs count against the object's memory limit
  // while the step holds them (charged before each is made); the arrays returned are the
  // caller's.
  py::object step(const py::args &inputs) {
    sysobj::MemoryCharge copies;  // declared first: given back after the copies are freed
    std::vector<qy::ArrayPtr> hostInputs;
    for (size_t i = 0; i < inputs.size(); ++i) {
      py::object x = signalForm(inputs[i]);
      const long long bytes = signalCopyBytes(x);
      if (bytes > 0)
        copies.add(withWarnings([&] { return object().chargeMemory(bytes, "its copy of input " + std::to_string(i + 1)); }));
      hostInputs.push_back(toHostArray(x));
    }
    std::vector<const qyArray *> pointers;
    for (const auto &x : hostInputs) pointers.push_back(x.get());
    std::vector<qy::ArrayPtr> outputs =
        withWarnings([&] { return object().step(pointers, copies); });
    if (outputs.empty()) return py::none();
    if (outputs.size() == 1) return fromHostArray(outputs[0].get());
    py::tuple results(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) results[i] = fromHostArray(outputs[i].get());
    return results;
  }

  // Parameters are numbered from 1 here, as in the messages, the model files' tuning events and
  // the dialog-parameter lists; the runtime takes the zero-based position.
  void tune(int number, py::handle value) {
    qy::ArrayPtr v = toHostArray(value);
    withWarnings([&] {
      object().tune(number - 1, std::move(v));
      return 0;
    });
  }

  void reset() {
    withWarnings([&] {
      object().reset();
      return 0;
    });
  }

  void release() {
    if (!object_) return;
    withWarnings([&] {
      object_->release();
      return 0;
    });
  }

  py::object compiledDataInfo() {
    qy::ArrayPtr info = withWarnings([&] { return object().compiledDataInfo(); });
    return fromHostArray(info.get());
  }

  void releaseQuietly() noexcept {
    try {
      if (object_) object_->release();
    } catch (...) {
    }
  }

  sysobj::SystemObject &object() {
    if (!object_) throw zeb::HostError("dsphost:orvane:noObject", "the system object was not made");
    return *object_;
  }

 private:
  std::shared_ptr<sysobj::SystemObject> object_;
};

}  // namespace

void releaseAllSystemObjects() {
  for (PySystemObject *o : std::vector<PySystemObject *>(liveObjects().begin(), liveObjects().end()))
    o->releaseQuietly();
}

void registerSystemObjects(py::module_ &m) {
  // Warnings raised with a message id show the host catalog's text (unless another part of the
  // host installed its own formatter first).
  auto previous = DSPTesCommon::setMessageTextFormatter([](const tes::Diagnostic &d) {
    std::vector<std::string> args;
    for (const auto &a : d.args) args.push_back(a.value);
    return sysobj::systemMessageText(d.id, args, "");
  });
  if (previous) DSPTesCommon::setMessageTextFormatter(std::move(previous));

  py::class_<PySystemObject>(m, "SystemObject",
                             "SystemObject(deliverable, *params, name=None, variable_size=False, "
                             "max_shapes=None): a system object of the sob_* DELIVERABLE with its "
                             "dialog parameters in order. With variable_size the inputs may change "
                             "size within max_shapes (one shape per input; default: the first "
                             "step's sizes). With frame_based (the default) a 2-d input is frame "
                             "based: rows are samples, columns channels.")
      .def(py::init<const std::string &, const py::args &, const std::optional<std::string> &, bool,
                    const std::optional<std::vector<std::vector<int>>> &, bool>(),
           py::arg("deliverable"), py::kw_only(), py::arg("name") = py::none(),
           py::arg("variable_size") = false, py::arg("max_shapes") = py::none(),
           py::arg("frame_based") = true)
      .def("step", &PySystemObject::step,
           "step(*inputs): one step; the first sets the object up from these inputs (numeric "
           "arrays or fixed_point values). Returns the output (one output port), a tuple "
           "(several) or None (none); fixed-point outputs as FixedPoint values.")
      .def("__call__", &PySystemObject::step)
      .def("tune", &PySystemObject::tune, py::arg("number"), py::arg("value"),
           "tune(number, value): dialog parameter NUMBER (counted from 1, as in the messages) "
           "takes VALUE.")
      .def("reset", &PySystemObject::reset, "Initial conditions again.")
      .def("release", &PySystemObject::release,
           "Terminates the object; the next step sets it up again.")
      .def("compiled_data_info", &PySystemObject::compiledDataInfo,
           "The compiled fixed-point data types by setting name: {name: [signed, word length, "
           "fraction length]}; None when the build does not report them.")
      .def_property_readonly("locked", [](PySystemObject &o) { return o.object().isLocked(); })
      .def_property_readonly("deliverable", [](PySystemObject &o) { return o.object().deliverable(); })
      .def_property_readonly("num_parameters", [](PySystemObject &o) { return o.object().numParameters(); })
      .def_property_readonly("frame_based", [](PySystemObject &o) {
        TesStruct *S = o.object().record();
        return S && tqGetNumInputPorts(S) > 0 ? tqGetInputPortFrameData(S, 0) == 1 : false;
      }, "Input 0 is frame based (known once the object is set up).")
      .def_property_readonly("method_log", [](PySystemObject &o) { return o.object().methodLog(); },
                             "Names of the block methods called so far, in order.")
      .def("__enter__", [](py::object self) { return self; })
      .def("__exit__", [](PySystemObject &o, py::args) {
        o.release();
        return false;
      });
}

}  // namespace orvane
