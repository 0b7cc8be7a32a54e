// A model as read from its JSON file: blocks (deliverable blocks with their dialog parameters in
// order, host source and sink blocks), lines between ports, run length and tasking mode.
//
// {
//   "name": "demo",                       optional; default: the file name without extension
//   "steps": 100 | "stop_time": 0.99,     base steps, or the last time to simulate
//   "tasking": "single" | "multi",        default "single"
//   "blocks": [
//     {"name": "x", "source": "constant", "value": <value>, "period": 1, "frame": false},
//                                         "period": "inf" makes a constant-rate source
//     {"name": "y", "source": "file", "file": "in.npy", "period": 1, "samples_per_frame": 1},
//     {"name": "s", "source": "signal", "value": [[1, 10], [2, 20]], "samples_per_frame": 1},
//                                         an inline signal: rows are samples, columns channels
//                                         (a plain list is one channel)
//         sources take "fixed_point": {"signed": true, "word_length": 16, "fraction_length": 15}
//         for a fixed-point output (values are real-world numbers); signal and file sources take
//         "rows_per_step": [4, 2, 0, 3] for a variable-size frame: hit k emits the next
//         rows_per_step[k] samples (the list repeats), at most samples_per_frame (default: the
//         largest entry)
//     {"name": "f", "deliverable": "blk_name", "parameters": [<value>, ...]},
//                                         optional "enabled_by": "ctrl" or "ctrl:N": the block
//                                         runs only while element 0 of that output is > 0; it is
//                                         disabled (mdlDisable) and re-initialised on re-enable
//     {"name": "out", "sink": "npy" | "wav", "sample_rate": 8000}
//                                         a fixed-point input is recorded as its stored integers
//   ],
//   "lines": [{"from": "x", "to": "f:1"}, {"from": "f:1", "to": "out"}],   ports count from 1
//   "tune": [{"step": 10, "block": "f", "parameter": 1, "value": <value>}]  parameters from 1
//   "settings": {"data_type_override": "none" | "double" | "single" | "scaled_doubles",
//                "min_max_overflow_logging": 3,
//                "code_for": "target" | "accelerated_simulation"}
// }
//
// A <value> is a number, true/false, a string, a list of numbers (row vector), a list of rows
// (matrix), or an object {"real": v, "imag": v} (complex), {"class": "int16", "value": v}
// (another numeric class), {"empty": [m, n]}, {"struct": {"field": <value>, ...}} (a 1x1 struct)
// or {"cell": [<value>, ...]} (a 1xN cell array). Inside numeric values (lists, "real", "imag",
// "value") the strings "inf", "-inf" and "nan" stand for those numbers: ["inf"] is a scalar
// infinity, while "inf" alone is the text "inf".
#pragma once

#include <engine/numeric_array.h>
#include <engine/signal_file.h>
#include <qy.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class BlockKind { Deliverable, ConstantSource, FileSource, Sink };

struct PortRef {
  std::string block;
  int port = 0;  // zero-based
};

struct ModelBlock {
  std::string name;
  BlockKind kind = BlockKind::Deliverable;
  std::string deliverable;
  std::vector<qy::ArrayPtr> parameters;  // dialog parameters, in order
  NumericArray value;                    // constant value or inline signal; a file's type and shape
  std::string file;                      // file source: path as written in the model
  // File source: the open file, read by the run a few rows at a time (value holds no data).
  std::shared_ptr<const SignalFileReader> fileReader;
  double period = -1;                    // sources: sample period; -1 = the model base rate
  bool frameBased = false;
  int64_t samplesPerFrame = 1;
  std::vector<int64_t> rowsPerStep;  // signal and file sources: a variable-size frame when not empty
  std::string sinkFormat = "npy";
  int sampleRate = 8000;
  // Sources: a fixed-point output type; the values are real-world numbers converted with the
  // host's rule (round to nearest, ties away from zero, saturate). Word length 0 = none.
  struct FixedPoint {
    bool isSigned = true;
    int wordLength = 0;
    int fractionLength = 0;
  } fixedPoint;
  // Deliverable blocks in an enabled subsystem: the output whose element 0 enables the block
  // (runs while > 0); empty block name when always enabled.
  PortRef enabledBy;
};


struct ModelLine {
  PortRef from;
  PortRef to;
};

struct TuneEvent {
  int64_t step = 0;
  std::string block;
  int parameter = 0;  // zero-based
  qy::ArrayPtr value;
};

struct Model {
  std::string name;
  std::string folder;  // folder of the model file; signal files resolve inside it
  std::vector<ModelBlock> blocks;
  std::vector<ModelLine> lines;
  int64_t steps = -1;     // base steps, or -1 when the stop time decides
  double stopTime = -1;   // -1 when the step count decides
  bool multitasking = false;
  std::vector<TuneEvent> tuning;
  int dataTypeOverride = 0;  // 0 none, 1 double, 2 single, 3 scaled doubles
  int minMaxOverflowLogging = 3;
  // The run serves simulation through generated code: simulation mode 2 with companion value 3,
  // code generation for the accelerator (no range logging in that code).
  bool acceleratedSimulationCode = false;
};

// Reads and checks a model file. Throws EngineError ("dsphost:model:*") for a file that cannot
// be read, bad JSON, a malformed entry, a duplicate or unknown block, a bad port reference, or a
// signal file that is missing, unreadable or outside the model's folder.
Model readModelFile(const std::string &path);
// The same from JSON text; folder is where signal files are looked up.
Model parseModel(const std::string &jsonText, const std::string &folder, const std::string &name);

// Builds a host array from a model <value>; throws EngineError on a malformed value.
qy::ArrayPtr arrayFromJson(const std::string &jsonText);

// Where a model's relative path lands from folder, the file need not exist: Inside with the full
// path (".." and links followed) when it stays inside; Outside when it is absolute or lands out
// of the folder; NameTooLong when one of its names is longer than the file system takes
// (longestName); Unresolved when it cannot be followed.
struct PlacedPath {
  enum class Placement { Inside, Outside, Unresolved, NameTooLong } placement;
  std::string full;
  size_t longestName;
};
PlacedPath placeInFolder(const std::string &folder, const std::string &relative);
// Resolves a signal-file path of a model inside folder (placeInFolder) to an existing file.
// Throws EngineError otherwise.
std::string resolveModelFile(const std::string &folder, const std::string &relative);

}  // namespace engine
