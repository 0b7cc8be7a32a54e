// Internal state of a simulation: the block instances with their records and connections, and
// the compiled schedule. Shared by the engine's source files.
#pragma once

#include "host_blocks.h"

#include <engine/diagnostic.h>
#include <engine/simulation.h>
#include <tes.h>
#include <zeb.h>

#include <map>
#include <mutex>
#include <optional>

namespace engine {

struct PortLink {
  int block = -1;  // -1: unconnected
  int port = -1;
};

struct BlockInstance {
  std::string name;
  std::string path;
  BlockKind kind = BlockKind::Deliverable;
  zeb::Deliverable *deliverable = nullptr;  // owned by the simulation's deliverable cache
  std::unique_ptr<HostBlock> host;
  tes::RecordPtr record;
  std::vector<PortLink> inputs;                 // source of each input
  std::vector<std::vector<PortLink>> outputs;   // destinations of each output
  PortLink enable;              // output that enables the block (enabled subsystem), or none
  bool wasEnabled = true;
  bool setUp = false;
  bool connected = false;       // lines made: the port counts are fixed from here on
  bool started = false;
  bool portBased = false;       // per-port sample times
  std::vector<int> tasks;       // tasks the block runs in, ascending
  bool constantOnly = false;    // every rate constant: outputs once after start
  bool variableSize = false;    // has variable-size inputs or output dimension rules
  bool hasUpdate = false;       // has mdlUpdate (known once compiled)
  bool hitsEveryStep = false;   // runs in a task of the base rate
  bool hitThisStep = false;
};

struct Simulation::Impl {
  Model model;
  SimulationOptions options;
  // Warnings raised while the engine runs one of its public calls (outermost call only): the
  // handler is made once and installed around each call, so a step with no warning builds
  // nothing.
  std::vector<zeb::Warning> warnings;
  std::mutex warningsMutex;
  zeb::WarningHandler warningSink;
  zeb::WarningHandler previousWarningHandler;
  int callDepth = 0;
  tes::RecordPtr modelRecord;
  std::map<std::string, std::unique_ptr<zeb::Deliverable>> deliverables;
  std::vector<BlockInstance> blocks;
  std::map<std::string, int> byName;
  std::vector<int> order;  // sorted execution order
  std::vector<std::vector<int>> taskOrder;  // per task, the sorted blocks that run in it
  // Tasks: periods ascending, ratio to the base period.
  std::vector<double> taskPeriods;
  std::vector<long long> taskRatios;
  double basePeriod = 1.0;
  int64_t totalSteps = 0;
  int64_t step = 0;
  // The model's tuning events in step order (stable), and the next one to apply.
  std::vector<const TuneEvent *> tuneSchedule;
  size_t nextTune = 0;
  bool compiled = false;
  bool compileFailed = false;
  bool startedRun = false;
  bool terminated = false;
  bool stoppedEarly = false;  // run() ended before the last step on options.stopRequested
  // Arguments of method calls.
  qy::ArrayPtr codeArray;
  double *code = nullptr;  // the method code inside codeArray
  qy::ArrayPtr emptyArray;

  Impl(Model m, SimulationOptions o);
  ~Impl();

  // Collects the warnings of one public call of the simulation into `warnings`.
  class CollectWarnings {
   public:
    explicit CollectWarnings(Impl &s) : s_(s) {
      if (s_.callDepth++ == 0) s_.previousWarningHandler = zeb::setWarningHandler(s_.warningSink);
    }
    ~CollectWarnings() {
      if (--s_.callDepth > 0) return;
      zeb::setWarningHandler(std::move(s_.previousWarningHandler));
    }
    CollectWarnings(const CollectWarnings &) = delete;
    CollectWarnings &operator=(const CollectWarnings &) = delete;

   private:
    Impl &s_;
  };

  // --- calls into blocks (block_calls.cpp) ---
  // Sends a method code with its arguments; throws EngineError when the block reports an error.
  void send(BlockInstance &b, int code, const tes::CallArgs &args = {}, int tid = -1);
  // Outputs and update inside the time loop: through zebFunction (single-tasking, task id 0
  // implied) or the method table with the task id (multitasking). The caller holds an
  // allocation scope for the step.
  void callOutputs(BlockInstance &b, int tid, bool throughTable);
  void callUpdate(BlockInstance &b, int tid, bool throughTable);
  void planSteps();  // per-task block lists and variable-size flags (simulation.cpp)
  // For a block in an enabled subsystem: reads its enable signal, sends mdlDisable on a falling
  // edge and mdlInitializeConditions on a rising one; false while disabled.
  bool enabledNow(BlockInstance &b);
  void setUpBlock(BlockInstance &b);
  bool hasMethod(const BlockInstance &b, int code) const;
  // Throws the block's error status as an EngineError (after clearing it), if one is set.
  void raiseStatus(BlockInstance &b);
  [[noreturn]] void fail(const BlockInstance *b, const std::string &key, std::vector<std::string> args);

  // --- compile steps ---
  void build();                 // instances, records, set-up calls, connections (simulation.cpp)
  void propagate();             // propagation.cpp
  void checkConnections();      // propagation.cpp
  void resolveSampleTimes();    // sample_times.cpp
  void sortBlocks();            // sample_times.cpp
  void allocate();              // simulation.cpp

  // --- run ---
  void runStep();
  void applyTuning(const std::string &block, int parameter, qy::ArrayPtr value);
  void terminateAll();
};

}  // namespace engine
