// Code generation of a whole model: every block's code-generation method (method code 135) builds
// its functions into one code unit, which becomes one C program with the storage of the ports,
// work vectors and run-time parameters and a main that reads the model's source signals and
// writes its sinks, run in the order the engine runs the model (rates, tasks, constant-rate
// blocks). The check compiles and runs the program on the source signals of a simulation of the
// same model and compares every sink with the simulation's record: bit for bit, or within the
// tolerance of a known difference of a block upstream of the sink.
#pragma once

#include <cg/compile.h>
#include <cg/heap_storage.h>
#include <engine/simulation.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "known_differences.h"

namespace tools {

struct ModelCodegenOptions {
  std::string outDir;  // the program, its sources' files and codegen.json go here; empty: none
  bool check = false;  // compile, run and compare with the simulation
  std::vector<KnownDifference> knownDifferences = tools::knownDifferences();
  std::vector<KnownDifferenceAfterFlag> knownDifferencesAfterFlag = tools::knownDifferencesAfterFlag();
  std::vector<NoErrorPath> noErrorPaths = tools::noErrorPaths();
  CG::CompileOptions compile;
  CG::StorageBounds storageBounds;  // which storage the program takes from the heap
  double runTimeoutSeconds = 600;
  engine::SimulationOptions simulation;  // e.g. the deliverable folder
};

struct SinkCheck {
  std::string signal;  // the program's name of the sink signal (a device file: its path)
  std::string sink;    // the sink block (a device file: the block with the device)
  bool device = false;  // a file an audio device wrote
  bool equal = false;
  bool bitExact = false;  // equal byte for byte
  double tolerance = 0;   // the tolerance that applied (0: bit for bit)
  std::string reason;     // the known differences behind the tolerance
  double maxAbsDiff = 0;
  int64_t values = 0;     // values compared
  std::string message;    // where and how it differs
  // A known difference after a block's flag: only the steps before comparedSteps were compared,
  // for the reason given ("block: reason").
  int64_t comparedSteps = -1;
  std::string afterFlag;
};

struct ModelCodegenResult {
  std::string model;
  std::string programName;  // C identifier: <programName>.c
  std::string source;       // the program's C text
  std::vector<std::string> blocks;  // blocks with generated code, in execution order
  std::vector<std::string> sourceSignals;
  std::vector<std::string> sinkSignals;
  std::vector<std::string> uncheckedSinks;  // sinks no generated code writes (fed by nothing)
  int64_t steps = 0;
  int numTasks = 1;
  bool multitasking = false;
  bool compiled = false;
  bool ran = false;
  std::string diagnostics;  // compiler or program output on failure
  // A simulation that stops with an error: the step and its diagnostic. The program then runs
  // through that step (steps = stopStep + 1) and must stop with a run-time error too
  // (programStopped: its exit status 3 and message, in diagnostics); the sinks hold the steps
  // before the stop on both sides.
  bool simulationStopped = false;
  int64_t stopStep = -1;
  std::string simulationStop;
  std::string simulationStopId;     // the stop's "catalog:key" (empty for a plain text)
  std::string simulationStopBlock;  // the model block that stopped it (empty: none of the model's)
  bool programStopped = false;
  // The stop is a tuning at stopStep that the block refuses: the program, given only the values the
  // simulation accepts, runs the steps before it (steps = stopStep) and its sinks are compared.
  bool tuningRefused = false;
  // The program stopped with a report naming another block or id than the simulation's stop
  // (diagnostics says which): the check fails.
  bool programStopDiffers = false;
  // The simulation's stop is a run-time error the stopping block's generated code has no path
  // for (options.noErrorPaths): the program runs on there; it is run through the steps before
  // the stop (steps = stopStep) and its sinks compared with them.
  bool noErrorPath = false;
  std::string noErrorPathDeliverable;
  std::string noErrorPathInstead;  // what that block's generated code does instead
  std::vector<SinkCheck> checks;
  std::vector<std::string> warnings;  // raised by the blocks while they generated code
  std::vector<std::string> programWarnings;  // the generated program's, when the check ran it
  // Compiled, ran (or stopped with the simulation's run-time error where the simulation stopped,
  // or ran on where the stopping block's generated code has no error path) and every sink equal.
  bool passed() const;
};

// Generates (and with options.check, checks) the program of the model file at `modelPath`.
// Throws engine::EngineError for a model the engine refuses or a block whose code generation
// fails, and std::runtime_error for a model that generated code cannot run (a block without a
// code generator or with run-time parameters the tuning changes, variable-size sinks that are
// not frames).
ModelCodegenResult generateModelCode(const std::string &modelPath, const ModelCodegenOptions &options);

// The block path and the message id of a stopped program's report on its standard error, "run
// stopped: <path>: <catalog:key>[: <text>]", as a block's generated code stops the program with
// its run-time error; nullopt for a report without an id (the run-time size check's "size
// mismatch", a device library's own text).
std::optional<std::pair<std::string, std::string>> reportedRunTimeStop(const std::string &programErrors);

// The bytes a program wrote for a sink (one column-major frame of `width` elements of
// `elementBytes` bytes per hit) in the layout of the engine's sink record: a column-major array
// of (hits * rowsPerHit) rows by width / rowsPerHit columns; rowsPerHit is the frame length of a
// frame-based signal, 1 otherwise. With rawBytes (16-byte fixed-point containers) the bytes of an
// element are the slowest dimension.
std::vector<uint8_t> hitsToRecordLayout(const std::vector<uint8_t> &hits, int64_t width, int64_t rowsPerHit,
                                        int64_t elementBytes, bool rawBytes);

// Hits of a variable-size frame (each `width` elements of storage, the current elements packed
// first; hitElements[h] current elements in hit h) in the layout of the engine's sink record:
// every hit's current rows, one after another (16-byte elements byte plane by byte plane, as
// hitsToRecordLayout lays them). Empty when the hits and the counts disagree.
std::vector<uint8_t> variableFramesToRecordLayout(const std::vector<uint8_t> &hits, int64_t width, int64_t rowsPerHit,
                                                  int64_t elementBytes, const std::vector<int64_t> &hitElements,
                                                  bool rawBytes);

}  // namespace tools
