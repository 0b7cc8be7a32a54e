// The simulation engine: builds a model's block instances, compiles the model (set-up calls,
// parameter checks, port propagation to a fixed point, sample times and tasks, work widths,
// allocation), runs it (start, initial conditions, the time loop in single-tasking or
// multitasking mode, tuning between steps) and terminates it. Deliverable blocks are driven only
// through zebFunction and the method codes; host sources and sinks are built in.
//
// Every failure stops the compile or the run with an EngineError whose diagnostic carries the
// block path and the message id with its arguments; instances that were started are still
// terminated. Warnings raised during the simulation's own calls are collected (warnings()).
#pragma once

#include <engine/model.h>
#include <engine/numeric_array.h>
#include <zeb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TesStruct_tag;

namespace engine {

struct SimulationOptions {
  std::string deliverableFolder;  // empty: the host's deliverable folder
  // Propagation visits blocks and ports in a shuffled order (testing order independence).
  bool permutePropagation = false;
  uint32_t permutationSeed = 1;
  // An "update diagram" run: compile only, with the simulation mode 1 (parameters not yet
  // evaluated), in which blocks skip the checks of empty parameters. start() refuses to run.
  bool updateDiagramOnly = false;
  // When set, each sink writes its recording to recordFolder/<sink>.npy (or .wav), and the
  // sizes of a variable-size one to recordFolder/<sink>.sizes.npy, as the run goes; its
  // SinkRecord holds the shapes, type and files but no samples. A run that stops
  // with an error leaves each file valid with the hits recorded before it.
  std::string recordFolder;
  // Called before every method the engine sends: block path, method code, task id (-1 when the
  // method takes none).
  std::function<void(const std::string &blockPath, int methodCode, int tid)> trace;
  // Asked by run() before each step (a user's interrupt, say): true ends the run there as if the
  // step before had been its last one. The blocks are terminated and every sink completes its
  // recording of the steps taken; stoppedEarly() then says so. It must not throw.
  std::function<bool()> stopRequested;
};

// What a sink recorded: (hits, width) for sample-based input, (hits * rows, channels) for
// frame-based input, (hits, rows, cols) for sample-based matrices. A variable-size frame adds its
// current rows at each hit; a variable-size sample-based signal is recorded at its largest size
// with each hit's current elements at their own rows and columns and zeros beyond.
// A fixed-point input is recorded as its stored integers (the smallest of 1, 2, 4 or 8 bytes that
// holds the word length, sign-extended; 16-byte containers as 16 raw bytes in a last dimension);
// real-world value = stored integer * 2^-fractionLength.
struct SinkRecord {
  std::string name;
  std::string format;  // "npy" or "wav"
  int sampleRate = 0;
  NumericArray signal;
  bool fixedPoint = false;
  bool isSigned = false;
  int wordLength = 0;
  int fractionLength = 0;
  std::string file;  // the file a streamed recording went to (empty: the samples are in signal)
  // A variable-size input: the current dimensions of every hit, int32 (hits, dimensions),
  // written beside the recording as <sink>.sizes.npy (sizesFile when streamed, without data).
  bool variableSize = false;
  NumericArray sizes;
  std::string sizesFile;
};

class Simulation {
 public:
  explicit Simulation(Model model, SimulationOptions options = {});
  ~Simulation();
  Simulation(const Simulation &) = delete;
  Simulation &operator=(const Simulation &) = delete;

  // Load through allocation; runs at most once.
  void compile();
  // mdlStart, mdlInitializeConditions, then the outputs of constant-rate blocks.
  void start();
  // One base step: the model's tuning events for this step, then outputs and updates.
  void step();
  // compile, start, every step (unless options.stopRequested ends the run first), terminate.
  void run();
  // Whether run() ended before the last step because options.stopRequested asked it to.
  bool stoppedEarly() const;
  // mdlTerminate on every started instance; safe to call more than once.
  void terminate();

  // Tunes dialog parameter `parameter` (zero-based) of a block between steps: the block's
  // checks run on the new value (a refusal restores the old one), its run-time parameters are
  // converted again, then mdlProcessParameters (once the model has started). Throws EngineError
  // on refusal, and after terminate.
  void tune(const std::string &block, int parameter, qy::ArrayPtr value);

  // Code generation of a started model: for every block in execution order whose record holds a
  // code-generation method (mdlVELCG, or the older mdlVEL), asks handleFor for the host's
  // code-generation handle of that block and sends method code 135 with it as the pointer
  // argument (119 for mdlVEL, without a handle). Without handleFor (no code-generation session)
  // a block that has both writes its settings records through mdlVEL instead, as mdlVELCG has no
  // handle to build with. Throws EngineError when a block fails. The model
  // stays started: terminate() it afterwards, as blocks free their run-time records there.
  using CodeGenHandleFn = std::function<void *(TesStruct_tag *record, const std::string &block)>;
  void generateCode(const CodeGenHandleFn &handleFor);

  // Lines of the compiled model: source (block, output port) to destination (block, input port),
  // ports zero-based.
  struct Connection {
    std::string fromBlock;
    int fromPort = 0;
    std::string toBlock;
    int toPort = 0;
  };
  std::vector<Connection> connections() const;

  int64_t stepCount() const;   // steps taken so far
  int64_t totalSteps() const;  // steps of a full run (known after compile)
  double basePeriod() const;
  int numTasks() const;
  bool multitasking() const;
  std::vector<std::string> executionOrder() const;  // block names, sorted
  std::vector<SinkRecord> sinkRecords() const;
  std::vector<std::string> warnings() const;         // their texts ("block 'm/b': id: ...")
  std::vector<zeb::Warning> warningRecords() const;  // their ids and texts
  TesStruct_tag *record(const std::string &block) const;  // null for an unknown name

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The fixed-point min/max logs that blocks saved during the last run (cleared at each start):
// one line per block and label, "<path>: <label>: min <v> max <v> overflows <n>".
std::string minMaxLogReport();

// Writes every sink's signal to folder/<sink>.npy (or .wav), and a variable-size sink's sizes to
// folder/<sink>.sizes.npy; streamed recordings are already there.
void writeSinkRecords(const std::vector<SinkRecord> &sinks, const std::string &folder);

// folder/<sink>.sizes.npy: where the sizes of a variable-size sink's recording go.
std::string sizesPath(const std::string &folder, const std::string &sink);

}  // namespace engine
