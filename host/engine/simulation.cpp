// Building a model's instances, allocation, the time loop, tuning and termination.
#include "simulation_impl.h"
#include "minmax_logs.h"
#include "storage_kinds.h"
#include "warning_text.h"

#include <engine/signal_file.h>
#include <fixpt_attributes.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

namespace engine {

Simulation::Impl::Impl(Model m, SimulationOptions o) : model(std::move(m)), options(std::move(o)) {
  codeArray.reset(qyCreateDoubleScalar(0));
  code = qyGetPr(codeArray.get());
  warningSink = [this](const zeb::Warning &w) {
    std::lock_guard lock(warningsMutex);
    warnings.push_back(w);
  };
  installCatalogWarningFormatter();
  installMinMaxLogPaths();
  emptyArray.reset(qyCreateDoubleMatrix(0, 0, qyREAL));
}

Simulation::Impl::~Impl() {
  for (BlockInstance &b : blocks)
    if (b.record) {
      removeStorageRecord(b.record.get());
      removeOwnerRecord(b.record.get());
    }
}

void Simulation::Impl::build() {
  modelRecord.reset(tes::createModelRecord(model.name));
  TesModel &settings = *modelRecord->model;
  settings.multiTasking = model.multitasking;
  settings.dataTypeOverride = model.dataTypeOverride;
  // Fixed-point values made by the blocks must be stored as the host registers their types.
  DSPFixpt::ModelSettings::setDataTypeOverride(settings.dataTypeOverride, settings.dataTypeOverrideAppliesTo);
  settings.minMaxOverflowLogging = model.minMaxOverflowLogging;
  settings.simStatus = tes::kStatusEvaluating;
  if (model.acceleratedSimulationCode) {
    settings.simMode = tes::kModeGeneratedCode;
    settings.companionMode = 3;
    settings.velGenIsAccelerator = true;
  }
  if (options.updateDiagramOnly) settings.simMode = tes::kModeSizesOnly;
  const std::string folder = options.deliverableFolder.empty() ? zeb::deliverableFolder() : options.deliverableFolder;

  blocks.reserve(model.blocks.size());
  for (ModelBlock &mb : model.blocks) {
    BlockInstance b;
    b.name = mb.name;
    b.path = model.name + "/" + mb.name;
    b.kind = mb.kind;
    tes::BlockRecordSpec recordInfo;
    recordInfo.blockPath = b.path;
    if (mb.kind == BlockKind::Deliverable) {
      auto it = deliverables.find(mb.deliverable);
      if (it == deliverables.end()) {
        try {
          it = deliverables.emplace(mb.deliverable, zeb::Deliverable::open(mb.deliverable, folder)).first;
        } catch (const zeb::HostError &e) {
          throw engineError(b.path, e.id(), e.args());
        }
      }
      b.deliverable = it->second.get();
      recordInfo.pluginName = mb.deliverable;
      recordInfo.dialogParams = std::move(mb.parameters);
    } else {
      b.host = makeHostBlock(mb, options.recordFolder);
      recordInfo.pluginName = mb.kind == BlockKind::Sink ? "host_sink" : "host_source";
    }
    b.record.reset(tes::createBlockRecord(modelRecord.get(), std::move(recordInfo)));
    addOwnerRecord(b.record.get());
    byName[b.name] = static_cast<int>(blocks.size());
    blocks.push_back(std::move(b));
  }

  // Set-up calls, then parameter checks, in model order. A block that registered its parameter
  // count through registerYFunctionParams has had its checks run there already.
  for (BlockInstance &b : blocks) setUpBlock(b);
  for (BlockInstance &b : blocks) {
    const TesStruct *S = b.record.get();
    const bool checkedAtSetUp = tqGetNumYFcnParams(S) > 0 && tqGetNumYFcnParams(S) == tqGetYFcnParamsCount(S);
    if (hasMethod(b, 112) && !checkedAtSetUp) send(b, 112);
  }

  // Lines, once the sizes methods have declared the ports.
  for (BlockInstance &b : blocks) {
    b.inputs.assign(b.record->inputs.size(), PortLink{});
    b.outputs.assign(b.record->outputs.size(), {});
    b.connected = true;
  }
  for (const ModelLine &l : model.lines) {
    BlockInstance &from = blocks[byName.at(l.from.block)];
    BlockInstance &to = blocks[byName.at(l.to.block)];
    if (l.from.port >= static_cast<int>(from.outputs.size()))
      fail(&from, "noSuchPort", {"output", std::to_string(l.from.port + 1), std::to_string(from.outputs.size())});
    if (l.to.port >= static_cast<int>(to.inputs.size()))
      fail(&to, "noSuchPort", {"input", std::to_string(l.to.port + 1), std::to_string(to.inputs.size())});
    to.inputs[l.to.port] = {byName.at(l.from.block), l.from.port};
    from.outputs[l.from.port].push_back({byName.at(l.to.block), l.to.port});
    to.record->inputs[l.to.port].connected = true;
    from.record->outputs[l.from.port].connected = true;
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    const PortRef &e = model.blocks[i].enabledBy;
    if (e.block.empty()) continue;
    BlockInstance &source = blocks[byName.at(e.block)];
    if (e.port >= static_cast<int>(source.outputs.size()))
      fail(&source, "noSuchPort", {"output", std::to_string(e.port + 1), std::to_string(source.outputs.size())});
    blocks[i].enable = {byName.at(e.block), e.port};
  }
}

namespace {

// Element 0 of a signal as "on" (> 0 for the built-in types, non-zero for others).
bool signalIsOn(const TesPort &p) {
  const void *d = p.outputSignal;
  if (!d) return false;
  auto load = [d](auto v) {
    std::memcpy(&v, d, sizeof v);
    return static_cast<double>(v) > 0;
  };
  switch (p.dataType) {
    case 0: return load(double{});
    case 1: return load(float{});
    case 2: return load(int8_t{});
    case 3: return load(uint8_t{});
    case 4: return load(int16_t{});
    case 5: return load(uint16_t{});
    case 6: return load(int32_t{});
    case 7: return load(uint32_t{});
    case 8: return load(uint8_t{});
    default: {
      const auto *bytes = static_cast<const unsigned char *>(d);
      for (size_t i = 0; i < p.buffer.size() && i < 16; ++i)
        if (bytes[i]) return true;
      return false;
    }
  }
}

}  // namespace

bool Simulation::Impl::enabledNow(BlockInstance &b) {
  if (b.enable.block < 0) return true;
  const bool on = signalIsOn(blocks[b.enable.block].record->outputs[b.enable.port]);
  if (!on && b.wasEnabled) {
    b.wasEnabled = false;
    if (hasMethod(b, 140)) send(b, 140);
  } else if (on && !b.wasEnabled) {
    b.wasEnabled = true;
    if (hasMethod(b, 102)) send(b, 102);
  }
  return on;
}

void Simulation::Impl::allocate() {
  // The whole model's buffers are charged to its memory budget before any is allocated.
  for (BlockInstance &b : blocks) {
    std::string why;
    bool overLimit = false;
    if (tes::reserveBufferMemory(b.record.get(), &why, &overLimit)) continue;
    if (!overLimit) fail(&b, "allocationFailed", {why});
    fail(&b, "memoryLimit", {"its port buffers and work vectors", why,
                             std::to_string(tes::modelMemoryLimit(b.record.get()))});
  }
  for (BlockInstance &b : blocks) {
    std::string why;
    if (!tes::allocatePortBuffers(b.record.get(), &why) || !tes::allocateWorkVectors(b.record.get(), &why))
      fail(&b, "allocationFailed", {why});
    removeStorageRecord(b.record.get());
    addStorageRecord(b.record.get());
  }
  for (BlockInstance &b : blocks)
    for (size_t p = 0; p < b.inputs.size(); ++p) {
      const PortLink l = b.inputs[p];
      if (l.block < 0) continue;
      tes::connectInput(b.record.get(), static_cast<int>(p), blocks[l.block].record->outputs[l.port].outputSignal);
    }
}

void Simulation::Impl::planSteps() {
  tuneSchedule.clear();
  for (const TuneEvent &e : model.tuning) tuneSchedule.push_back(&e);
  std::stable_sort(tuneSchedule.begin(), tuneSchedule.end(),
                   [](const TuneEvent *a, const TuneEvent *b) { return a->step < b->step; });
  nextTune = 0;
  taskOrder.assign(taskRatios.size(), {});
  for (int i : order) {
    BlockInstance &b = blocks[i];
    for (int t : b.tasks) taskOrder[t].push_back(i);
    const TesStruct *S = b.record.get();
    b.variableSize = !S->dimsRules.empty();
    b.hasUpdate = S->methods.mdlUpdate != nullptr;
    b.hitsEveryStep = std::any_of(b.tasks.begin(), b.tasks.end(), [&](int t) { return taskRatios[t] == 1; });
    for (size_t p = 0; p < b.inputs.size(); ++p)
      b.variableSize |= b.inputs[p].block >= 0 && tqGetInputPortDimensionsMode(S, static_cast<int>(p)) == 1;
  }
}

void Simulation::Impl::runStep() {
  while (nextTune < tuneSchedule.size() && tuneSchedule[nextTune]->step <= step) {
    const TuneEvent &e = *tuneSchedule[nextTune++];
    if (e.step == step && e.value) applyTuning(e.block, e.parameter, qy::ArrayPtr(qyDuplicateArray(e.value.get())));
  }
  TesModel &settings = *modelRecord->model;
  tes::setStepHits(settings, step, taskRatios, settings.startTime, basePeriod);
  // Host allocations blocks leave behind during the step are reclaimed when it ends.
  qy::AllocationScope scope;
  auto prepare = [&](BlockInstance &b) {
    if (!b.variableSize) return;
    // Variable-size inputs take their sources' current dimensions before the block runs.
    TesStruct *S = b.record.get();
    for (size_t p = 0; p < b.inputs.size(); ++p) {
      if (b.inputs[p].block < 0 || tqGetInputPortDimensionsMode(S, static_cast<int>(p)) != 1) continue;
      const TesPort &src = blocks[b.inputs[p].block].record->outputs[b.inputs[p].port];
      S->inputs[p].curNumDims = src.curNumDims;
      S->inputs[p].curDims = src.curDims;
    }
    tes::applyOutputDimsRules(S);
  };
  if (!model.multitasking) {
    settings.currentTid = 0;
    for (int i : order) {
      BlockInstance &b = blocks[i];
      b.hitThisStep = b.hitsEveryStep;
      if (!b.hitThisStep)
        for (int t : b.tasks) b.hitThisStep |= step % taskRatios[t] == 0;
      if (b.hitThisStep && b.enable.block >= 0 && !enabledNow(b)) b.hitThisStep = false;
      if (!b.hitThisStep) continue;
      prepare(b);
      callOutputs(b, 0, false);
    }
    for (int i : order)
      if (blocks[i].hitThisStep && blocks[i].hasUpdate) callUpdate(blocks[i], 0, false);
  } else {
    for (size_t t = 0; t < taskRatios.size(); ++t) {
      if (step % taskRatios[t] != 0) continue;
      const int tid = static_cast<int>(t);
      settings.currentTid = tid;
      for (int i : taskOrder[t]) {
        BlockInstance &b = blocks[i];
        b.hitThisStep = b.enable.block < 0 || enabledNow(b);
        if (!b.hitThisStep) continue;
        prepare(b);
        callOutputs(b, tid, true);
      }
      for (int i : taskOrder[t])
        if (blocks[i].hitThisStep && blocks[i].hasUpdate) callUpdate(blocks[i], tid, true);
    }
  }
  ++step;
}

void Simulation::Impl::applyTuning(const std::string &name, int parameter, qy::ArrayPtr value) {
  auto it = byName.find(name);
  if (it == byName.end()) fail(nullptr, "noSuchBlock", {name});
  BlockInstance &b = blocks[it->second];
  TesStruct *S = b.record.get();
  if (!b.deliverable || parameter < 0 || parameter >= tqGetYFcnParamsCount(S))
    fail(&b, "noSuchParameter", {std::to_string(parameter + 1)});
  if (tqGetYFcnParamTunable(S, parameter) == 0) fail(&b, "notTunable", {std::to_string(parameter + 1)});
  // Tuning takes effect before the next step: the block checks and processes its new values at
  // that step's time (a block re-seeding a recursion from the task time must not see the
  // previous step's).
  if (modelRecord) tes::setStepHits(*modelRecord->model, step, taskRatios, modelRecord->model->startTime, basePeriod);
  qy::ArrayPtr old = tes::replaceDialogParameter(S, parameter, std::move(value));
  auto restore = [&] {
    tes::replaceDialogParameter(S, parameter, std::move(old));
    std::string ignored;
    tes::reconvertRunTimeParams(S, parameter, &ignored);
  };
  try {
    if (hasMethod(b, 112)) send(b, 112);
  } catch (const EngineError &) {
    restore();
    throw;
  }
  std::string why;
  if (!tes::reconvertRunTimeParams(S, parameter, &why)) {
    tes::clearErrorStatus(S);
    restore();
    fail(&b, "tuneRefused", {std::to_string(parameter + 1), why});
  }
  // Blocks process tuned values through the run-time cache that start creates.
  if (b.started && hasMethod(b, 118)) send(b, 118);
}

void Simulation::Impl::terminateAll() {
  if (terminated) return;
  terminated = true;
  if (!modelRecord) return;
  modelRecord->model->simStatus = tes::kStatusTerminating;
  std::optional<EngineError> first;
  for (int i : order) {
    BlockInstance &b = blocks[i];
    if (!b.started) continue;
    try {
      if (hasMethod(b, 107)) send(b, 107);
    } catch (const EngineError &e) {
      if (!first) first = e;
    }
    tes::clearUserData(b.record.get());
    if (!b.host) continue;
    try {
      finishSink(*b.host, b.record.get());
    } catch (const zeb::HostError &e) {
      if (!first) first = engineError(b.path, e.id(), e.args());
    }
  }
  if (first) throw *first;
}

// --- public API ------------------------------------------------------------------------------

Simulation::Simulation(Model model, SimulationOptions options)
    : impl_(std::make_unique<Impl>(std::move(model), std::move(options))) {}

Simulation::~Simulation() {
  try {
    Impl::CollectWarnings collect(*impl_);
    impl_->terminateAll();
  } catch (...) {
    // A destructor has no one to report to; run() and terminate() report.
  }
}

void Simulation::compile() {
  Impl &s = *impl_;
  Impl::CollectWarnings collect(s);
  if (s.compiled) return;
  if (s.compileFailed) throw engineError("", "dsphost:engine:compileFailed", {s.model.name});
  try {
    s.build();
    s.propagate();
    s.checkConnections();
    s.resolveSampleTimes();
    for (BlockInstance &b : s.blocks)
      if (s.hasMethod(b, 111)) s.send(b, 111);
    s.sortBlocks();
    s.allocate();
    s.planSteps();
  } catch (...) {
    s.compileFailed = true;
    throw;
  }
  s.compiled = true;
}

void Simulation::start() {
  Impl &s = *impl_;
  Impl::CollectWarnings collect(s);
  compile();
  if (s.options.updateDiagramOnly) throw engineError("", "dsphost:engine:notRunning", {s.model.name});
  if (s.startedRun) return;
  s.startedRun = true;
  try {
    s.modelRecord->model->simStatus = tes::kStatusStarting;
    clearMinMaxLogs();
    for (int i : s.order) {
      BlockInstance &b = s.blocks[i];
      b.started = true;
      if (s.hasMethod(b, 117)) s.send(b, 117);
    }
    for (int i : s.order)
      if (s.hasMethod(s.blocks[i], 102)) s.send(s.blocks[i], 102);
    s.modelRecord->model->simStatus = tes::kStatusRunning;
    // Constant-rate blocks run their outputs once.
    qy::AllocationScope scope;
    for (int i : s.order)
      if (s.blocks[i].constantOnly) s.callOutputs(s.blocks[i], 0, false);
  } catch (...) {
    try {
      s.terminateAll();
    } catch (...) {
    }
    throw;
  }
}

void Simulation::step() {
  Impl &s = *impl_;
  Impl::CollectWarnings collect(s);
  start();
  if (s.terminated) throw engineError("", "dsphost:engine:notRunning", {s.model.name});
  try {
    s.runStep();
  } catch (...) {
    try {
      s.terminateAll();
    } catch (...) {
    }
    throw;
  }
}

void Simulation::run() {
  Impl::CollectWarnings collect(*impl_);
  start();
  const std::function<bool()> &stopRequested = impl_->options.stopRequested;
  while (impl_->step < impl_->totalSteps) {
    if (stopRequested && stopRequested()) {
      impl_->stoppedEarly = true;
      break;
    }
    step();
  }
  terminate();
}

bool Simulation::stoppedEarly() const { return impl_->stoppedEarly; }

void Simulation::terminate() {
  Impl::CollectWarnings collect(*impl_);
  impl_->terminateAll();
}

void Simulation::tune(const std::string &block, int parameter, qy::ArrayPtr value) {
  Impl::CollectWarnings collect(*impl_);
  compile();
  if (impl_->terminated) throw engineError("", "dsphost:engine:notRunning", {impl_->model.name});
  impl_->applyTuning(block, parameter, std::move(value));
}

void Simulation::generateCode(const CodeGenHandleFn &handleFor) {
  Impl &s = *impl_;
  Impl::CollectWarnings collect(s);
  start();
  if (s.terminated) throw engineError("", "dsphost:engine:notRunning", {s.model.name});
  qy::AllocationScope scope;
  for (int i : s.order) {
    BlockInstance &b = s.blocks[i];
    TesStruct *S = b.record.get();
    if (!b.deliverable) continue;
    if (s.hasMethod(b, 135) && (handleFor || !s.hasMethod(b, 119))) {
      void *handle = handleFor ? handleFor(S, b.name) : nullptr;
      s.send(b, 135, {0, 0, handle});
    } else if (s.hasMethod(b, 119)) {
      s.send(b, 119);
    }
  }
}

std::vector<Simulation::Connection> Simulation::connections() const {
  std::vector<Connection> out;
  for (const BlockInstance &b : impl_->blocks)
    for (size_t p = 0; p < b.inputs.size(); ++p)
      if (b.inputs[p].block >= 0)
        out.push_back({impl_->blocks[b.inputs[p].block].name, b.inputs[p].port, b.name, static_cast<int>(p)});
  return out;
}

int64_t Simulation::stepCount() const { return impl_->step; }
int64_t Simulation::totalSteps() const { return impl_->totalSteps; }
double Simulation::basePeriod() const { return impl_->basePeriod; }
int Simulation::numTasks() const { return static_cast<int>(impl_->taskRatios.size()); }
bool Simulation::multitasking() const { return impl_->model.multitasking; }

std::vector<std::string> Simulation::executionOrder() const {
  std::vector<std::string> names;
  for (int i : impl_->order) names.push_back(impl_->blocks[i].name);
  return names;
}

std::vector<SinkRecord> Simulation::sinkRecords() const {
  std::vector<SinkRecord> out;
  for (const BlockInstance &b : impl_->blocks)
    if (b.host)
      if (const SinkRecord *r = sinkRecordOf(*b.host)) out.push_back(*r);
  return out;
}

std::vector<std::string> Simulation::warnings() const {
  std::vector<std::string> texts;
  for (const zeb::Warning &w : impl_->warnings) texts.push_back(w.text);
  return texts;
}

std::vector<zeb::Warning> Simulation::warningRecords() const { return impl_->warnings; }

TesStruct *Simulation::record(const std::string &block) const {
  auto it = impl_->byName.find(block);
  return it == impl_->byName.end() ? nullptr : impl_->blocks[it->second].record.get();
}

std::string sizesPath(const std::string &folder, const std::string &sink) {
  return (std::filesystem::path(folder) / (sink + ".sizes.npy")).string();
}

void writeSinkRecords(const std::vector<SinkRecord> &sinks, const std::string &folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (const SinkRecord &r : sinks) {
    if (!r.file.empty()) continue;
    const std::string path = (std::filesystem::path(folder) / (r.name + "." + r.format)).string();
    if (r.format == "wav")
      writeWav(path, r.signal, r.sampleRate);
    else
      writeNpy(path, r.signal);
    if (r.variableSize) writeNpy(sizesPath(folder, r.name), r.sizes);
  }
}

}  // namespace engine
