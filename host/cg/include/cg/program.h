// One C program for a model: the blocks' functions of the code unit, the storage of ports, work
// vectors and run-time parameters, and a main that reads the model's source signals from files,
// calls the blocks step by step and writes its sinks. The program is compiled with the system C
// compiler in a private temporary folder and run with argument vectors; outputs are compared with
// the simulation's bit for bit or within a stated tolerance.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cg/block_context.h"
#include "cg/compile.h"
#include "cg/heap_storage.h"

namespace CG {

struct ProgramSignal {
  std::string name;      // file stem; a C identifier
  Var *storage = nullptr;  // global storage read (source) or written (sink)
  // With engineSchedule: the task whose hits read (source) or write (sink) the signal; -1 for
  // a constant rate (read or written once, after the initialize functions). Otherwise unused:
  // every base step.
  int task = 0;
};

// A block that runs only while element 0 of a signal is on (an enabled subsystem): above zero
// for the built-in types (the real part of a complex value), any non-zero byte among the first 16
// otherwise. The program checks it whenever the block hits: a block that turns on runs its
// initialize function again before its output, and a block that is off runs neither output nor
// update. A block at several rates is checked as the engine checks it: single-tasking, once in a
// step where any of its tasks hits, before its functions of the step; multitasking, in each of its
// tasks that hits, before its functions of that task.
struct ProgramEnable {
  Var *storage = nullptr;  // the enabling signal
  int dataTypeId = 0;      // its data-type id (0..8 built in; others: bytes)
  std::vector<int> tasks;  // the tasks the block runs in, ascending (empty: its task alone)
};

// Values given to storage before base step `step` runs (run-time parameters tuned during the
// run): the bytes of every storage in turn, read from the program's tuning file.
struct ProgramTuning {
  int64_t step = 0;
  std::vector<Var *> storage;
  // The tuned blocks: their process_parameters functions run once the task times of the step
  // are set, before any task of the step.
  std::vector<const BlockCodeContext *> blocks;
};

struct ProgramSpec {
  ProgramSpec() = default;
  ProgramSpec(std::vector<BlockCodeContext *> b, std::vector<ProgramSignal> src, std::vector<ProgramSignal> snk)
      : blocks(std::move(b)), sources(std::move(src)), sinks(std::move(snk)) {}
  // Blocks in execution order; their functions are called in this order (start, initialize
  // once; output then update every step; terminate at the end). However the run ends (a stop, a
  // source that ends early), every block whose start has begun is terminated, as the engine does.
  std::vector<BlockCodeContext *> blocks;
  std::vector<ProgramSignal> sources;
  std::vector<ProgramSignal> sinks;
  // Multitasking: the period of each task in base steps (task 0 is the base rate, period 1);
  // empty: one task. At every base step each task that hits runs, in ascending order: for every
  // block, its plain output function when the block belongs to the task, then its output
  // section of the task; then the same for update. Sources are read and sinks written at the
  // base rate. rtIsSpecialHit(a, b) answers whether task b hits at the current step.
  std::vector<int64_t> taskPeriods;
  std::map<const BlockCodeContext *, int> blockTasks;  // task of a block's plain functions (0)

  // The order in which the engine runs the model, for comparing a program with the simulation:
  //  - blockTasks -1 marks a constant-rate block: its output function runs once after the
  //    initialize functions (after the constant sources are read), its update never;
  //  - multitasking (multitasking = true): at every base step each task that hits runs in
  //    ascending order, and runs whole: its sources are read, its blocks' outputs run (plain
  //    functions of the blocks in the task, then their sections of the task), its sinks are
  //    written, then its updates run;
  //  - single-tasking: the sources whose task hits are read, the blocks run in the given order,
  //    each function when its task hits, then the sinks whose task hits are written, then the
  //    updates in the same way.
  bool engineSchedule = false;
  bool multitasking = false;  // with engineSchedule
  // The base period in seconds: at every base step each task's time (rtTaskTime) becomes the
  // time of its latest hit, (k - k % period) * basePeriod, as in the engine. 0: times stay 0.
  double basePeriod = 0.0;

  // With engineSchedule: blocks in enabled subsystems.
  std::map<const BlockCodeContext *, ProgramEnable> enables;
  // With engineSchedule: tuning, in ascending steps. The program then takes one more argument
  // after the sinks, the tuning file.
  std::vector<ProgramTuning> tuning;

  // Which storage the program takes from the heap rather than holding as static arrays (see
  // cg/heap_storage.h). The program then exits with 6 and a message on stderr when an
  // allocation fails, before any block starts.
  StorageBounds storageBounds;
};

// The C text of the whole program.
std::string assembleProgram(ModelCodeUnit &unit, const ProgramSpec &programSpec);

struct ProgramRun {
  bool compiled = false;
  bool ran = false;           // exited with 0
  std::string diagnostics;    // compiler output, or the run's error output
  std::string source;
  std::map<std::string, std::vector<uint8_t>> sinks;  // bytes written by each sink
};

// Writes each source's bytes (steps x frame bytes) to a file, compiles the program with the build
// information of the unit and runs it for `steps` steps.
ProgramRun compileAndRunProgram(ModelCodeUnit &unit, const ProgramSpec &programSpec,
                                const std::map<std::string, std::vector<uint8_t>> &sourceData,
                                int64_t steps, const CompileOptions &options = {});

// Element kind of a storage type for comparison.
struct SignalComparison {
  bool equal = false;
  int64_t firstMismatch = -1;  // element index
  double maxAbsDiff = 0;
  std::string message;
};

// Compares two byte images of values of `element` (a scalar or complex type): byte for byte when
// `tolerance` is 0, else floats within |a - b| <= tolerance * max(1, |b|) and other types exactly.
// A complex value is one number there: |a - b| and |b| are the moduli of the complex difference and
// of the simulated value. Two not-a-number floats (parts) are equal either way, whatever their
// signs and payloads; a not-a-number against a number differs.
SignalComparison compareSignals(const std::vector<uint8_t> &generated, const std::vector<uint8_t> &simulated,
                                Type element, double tolerance = 0);

// A sink's bytes (one column-major frame of rows x cols elements per step) rearranged as one
// row-major array of (steps * rows) x cols elements: the layout of the engine's frame-based sink
// records.
std::vector<uint8_t> framesToRowMajor(const std::vector<uint8_t> &steps, int64_t rows, int64_t cols,
                                      int64_t elementBytes);

}  // namespace CG
