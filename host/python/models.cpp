// orvane.run_model: reads a model file, runs it through the simulation engine (compile, start,
// every step, terminate) and returns what its sinks recorded, as numpy arrays, with the current
// dimensions of every step of the variable-size ones (orvane.Recordings). Its device files are
// confined as in the tessaryn command: read inside the model's folder, written inside `out`. A
// Ctrl-C (any exception a Python signal handler raises) ends the run after the current step and
// is raised then, with what the sinks recorded as its `recorded` attribute. Engine warnings reach
// Python as orvane.HostWarning; a failure is raised as orvane.HostError with the message
// id, its arguments (a block message's first argument is the block path) and the text.
#include "models.h"

#include <engine/device_files.h>
#include <engine/diagnostic.h>
#include <engine/model.h>
#include <engine/simulation.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <zeb.h>

#include <cstring>
#include <filesystem>
#include <optional>

#include "arrays.h"
#include "calls.h"

namespace py = pybind11;

namespace orvane {
namespace {

const char *dtypeName(engine::ElementType type) {
  switch (type) {
    case engine::ElementType::Float64: return "float64";
    case engine::ElementType::Float32: return "float32";
    case engine::ElementType::Int8: return "int8";
    case engine::ElementType::UInt8: return "uint8";
    case engine::ElementType::Int16: return "int16";
    case engine::ElementType::UInt16: return "uint16";
    case engine::ElementType::Int32: return "int32";
    case engine::ElementType::UInt32: return "uint32";
    case engine::ElementType::Int64: return "int64";
    case engine::ElementType::UInt64: return "uint64";
    case engine::ElementType::Bool: return "bool";
  }
  return "float64";
}

// Column-major data into a Fortran-ordered numpy array of the signal's shape; complex floating
// values as complex dtypes, complex integers as orvane's complex-integer dtype.
py::object toNumpy(const engine::NumericArray &a) {
  py::module_ np = py::module_::import("numpy");
  py::object dtype = np.attr("dtype")(dtypeName(a.type));
  if (a.complex) {
    if (a.type == engine::ElementType::Float64)
      dtype = np.attr("dtype")("complex128");
    else if (a.type == engine::ElementType::Float32)
      dtype = np.attr("dtype")("complex64");
    else
      dtype = py::module_::import("orvane._types").attr("complex_integer_dtype")(dtype);
  }
  py::tuple shape(a.shape.size());
  for (size_t i = 0; i < a.shape.size(); ++i) shape[i] = a.shape[i];
  py::array out = np.attr("empty")(shape, dtype, "F");
  const size_t bytes = a.data.size();
  if (static_cast<size_t>(out.nbytes()) != bytes)
    throw zeb::HostError("dsphost:orvane:badSink", "a sink signal does not match its shape");
  if (bytes) std::memcpy(out.mutable_data(), a.data.data(), bytes);
  return out;
}

py::object runModel(const std::string &path, const std::optional<std::string> &deliverableFolder,
                    const std::optional<std::string> &out) {
  std::vector<engine::SinkRecord> sinks;
  std::vector<zeb::Warning> warnings;
  std::exception_ptr error;
  // A signal that reached Python during the run (Ctrl-C: KeyboardInterrupt from Python's handler)
  // stops it after the current step; the exception is raised once the sinks are complete.
  std::optional<py::error_already_set> interrupt;
  {
    zeb::WarningCollector collector;
    try {
      engine::SimulationOptions options;
      if (deliverableFolder) options.deliverableFolder = *deliverableFolder;
      options.stopRequested = [&interrupt] {
        if (interrupt) return true;
        if (PyErr_CheckSignals() == 0) return false;
        interrupt.emplace();  // takes the handler's exception out of the interpreter
        return true;
      };
      engine::Model model = engine::readModelFile(path);
      // The audio outputs' files go inside `out`, by default the caller's working folder.
      engine::confineDeviceFiles(model, out ? *out : std::filesystem::current_path().string());
      engine::Simulation simulation(std::move(model), options);
      simulation.run();
      sinks = simulation.sinkRecords();
      for (const auto &w : simulation.warningRecords()) warnings.push_back(w);
    } catch (const engine::EngineError &e) {
      const engine::Diagnostic &d = e.diagnostic();
      try {
        throw zeb::HostError(d.id.empty() ? "dsphost:engine:blockText" : d.id, d.format(),
                             d.id.empty() ? std::vector<std::string>{d.blockPath, d.text} : d.args);
      } catch (...) {
        error = std::current_exception();
      }
    } catch (...) {
      error = std::current_exception();
    }
    for (const auto &w : collector.records()) warnings.push_back(w);
  }
  emitWarnings(warnings);
  if (error) std::rethrow_exception(error);
  py::dict recorded, sizes;
  for (const auto &s : sinks) {
    recorded[py::str(s.name)] = toNumpy(s.signal);
    if (s.variableSize) sizes[py::str(s.name)] = toNumpy(s.sizes);
  }
  py::object result = py::module_::import("orvane._types").attr("Recordings")(recorded, sizes);
  if (interrupt) {
    // What the sinks recorded until the stop goes with the exception.
    py::object e = interrupt->value();
    if (py::hasattr(e, "__dict__")) e.attr("recorded") = result;
    throw std::move(*interrupt);
  }
  return result;
}

}  // namespace

void registerModels(py::module_ &m) {
  m.def(
      "model_value",
      [](const std::string &jsonText) {
        qy::ArrayPtr a;
        try {
          a = engine::arrayFromJson(jsonText);
        } catch (const engine::EngineError &e) {
          const engine::Diagnostic &d = e.diagnostic();
          throw zeb::HostError(d.id, d.format(), d.args);
        }
        return fromHostArray(a.get());
      },
      py::arg("json_text"),
      "model_value(json_text): a <value> of a model file (JSON text) as the host reads it, for "
      "example a dialog parameter, converted to Python as a call result is.");
  m.def("run_model", &runModel, py::arg("path"), py::kw_only(),
        py::arg("deliverable_folder") = py::none(), py::arg("out") = py::none(),
        "run_model(path, out=None): run the model file PATH through the simulation engine; returns "
        "{sink name: numpy array of what it recorded} (an orvane.Recordings dict), whose "
        "attribute `sizes` holds {sink name: int32 array (steps, dimensions)} of the current "
        "dimensions at every step of each variable-size sink. Devices read their files inside the "
        "model's folder; the audio outputs write theirs inside OUT (default: the working folder). "
        "A Ctrl-C ends the run after the current step and raises KeyboardInterrupt, whose "
        "attribute `recorded` holds what the sinks recorded until then.");
}

}  // namespace orvane
