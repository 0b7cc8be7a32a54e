// Lay out: the program's schedule as the engine runs the model: the blocks' tasks, the enabled
// subsystems, tuning, and the sources and sinks at their rates.
#include <engine/diagnostic.h>
#include <zeb.h>

#include <algorithm>

#include "model_codegen_run.h"

namespace tools::detail {

// The blocks in execution order, each at its fastest task (-1: constant rate).
void ModelCodegenRun::layOutBlocks() {
  programSpec_ = session_->program(gen_->executionOrder());
  programSpec_.engineSchedule = true;
  programSpec_.multitasking = gen_->multitasking();
  result_.multitasking = gen_->multitasking();
  periods_ = taskPeriods(*gen_, model_);
  result_.numTasks = static_cast<int>(periods_.size());
  if (periods_.size() > 1) programSpec_.taskPeriods = periods_;
  programSpec_.basePeriod = gen_->basePeriod();
  for (const std::string &b : gen_->executionOrder()) {
    if (!isDeliverable(b)) continue;
    if (!asked_.count(b))
      refuse("block '" + b + "' (" + blockOf_.at(b)->deliverable + ") has no code generator (method code 135)");
    CG::BlockCodeContext &ctx = session_->context(b);
    if (!ctx.error.empty()) refuse("code generation of block '" + b + "' failed: " + ctx.error);
    programSpec_.blockTasks[&ctx] = firstTask(gen_->record(b));
    result_.blocks.push_back(b);
  }
  sourceOf_ = session_->sourceSignals();
}

// Enabled subsystems: the program reads the enabling signal from its storage, a block's output
// or a source (given storage of its own when no block reads it), whenever one of the block's
// tasks hits.
void ModelCodegenRun::layOutEnables() {
  for (const engine::ModelBlock &b : model_.blocks) {
    if (b.enabledBy.block.empty()) continue;
    if (!isDeliverable(b.name) || !session_->hasContext(b.name))
      refuse("block '" + b.name + "' in an enabled subsystem has no generated code");
    CG::ProgramEnable e;
    const engine::PortRef &by = b.enabledBy;
    if (isDeliverable(by.block)) {
      e.storage = session_->context(by.block).outputVar(by.port);
    } else {
      for (const CG::ProgramSignal &s : programSpec_.sources)
        if (sourceOf_.at(s.name) == std::make_pair(by.block, by.port)) e.storage = s.storage;
      if (!e.storage) {
        const TesStruct *S = gen_->record(by.block);
        const int64_t width = compiledWidth(S, false, by.port);
        const CG::Type element = session_->unit().elementType(tqGetOutputPortDataType(S, by.port),
                                                              tqGetOutputPortComplexSignal(S, by.port) == 1);
        if (!element || width < 1) refuse("block '" + b.name + "' is enabled by a signal the program cannot hold");
        CG::Ctx &cx = session_->unit().ctx();
        const std::string name = CG::identifierFor("enable_" + by.block + "_" + std::to_string(by.port));
        e.storage = cx.newGlobal(cx.uniqueGlobalName(name), width == 1 ? element : CG::TypeFactory::matrixType(element, width),
                                 width);
        std::string signal = CG::identifierFor(by.block + "_" + std::to_string(by.port));
        while (sourceOf_.count(signal)) signal += "_";
        sourceOf_[signal] = {by.block, by.port};
        programSpec_.sources.push_back({signal, e.storage});
      }
    }
    e.dataTypeId = tqGetOutputPortDataType(gen_->record(by.block), by.port);
    // The tasks the block runs in, as the engine reads them: the enable is checked when they hit.
    const TesStruct *S = gen_->record(b.name);
    for (int k = 0; k < tqGetNumSampleTimes(S); ++k) {
      const int t = tqGetSampleTimeTaskID(S, k);
      if (t >= 0 && std::find(e.tasks.begin(), e.tasks.end(), t) == e.tasks.end()) e.tasks.push_back(t);
    }
    std::sort(e.tasks.begin(), e.tasks.end());
    programSpec_.enables[&session_->context(b.name)] = e;
  }
}

// Tuning: at each tuned step the program takes every run-time parameter of the tuned blocks,
// as the simulation holds them once it has processed the new values.
void ModelCodegenRun::layOutTuning() {
  for (const engine::TuneEvent &e : model_.tuning) {
    if (!isDeliverable(e.block) || !session_->hasContext(e.block)) refuse("tuned block '" + e.block + "' has no generated code");
    // The program hands tuned values to the generated code through run-time parameters only:
    // a block without any would run on with the values it was generated with.
    if (session_->context(e.block).params.empty())
      throw zeb::HostError("dsphost:cg:tunedWithoutRunTimeParams",
                           "tuned block '" + e.block + "' has no run-time parameters: its generated code cannot take tuned values",
                           {e.block});
    std::vector<std::string> &at = tunedBlocks_[e.step];
    if (std::find(at.begin(), at.end(), e.block) == at.end()) at.push_back(e.block);
  }
  for (const auto &[step, blocks] : tunedBlocks_) {
    CG::ProgramTuning t;
    t.step = step;
    for (const std::string &b : blocks) {
      CG::BlockCodeContext &ctx = session_->context(b);
      for (size_t i = 0; i < ctx.params.size(); ++i) t.storage.push_back(ctx.paramVar(static_cast<int>(i)));
      t.blocks.push_back(&ctx);
    }
    programSpec_.tuning.push_back(std::move(t));
  }
}

// Each source at the task of its port; then the current dimensions of every variable-size input
// of a block, read at the input's hits.
void ModelCodegenRun::layOutSources() {
  for (CG::ProgramSignal &s : programSpec_.sources) {
    const auto &[block, port] = sourceOf_.at(s.name);
    const TesStruct *S = gen_->record(block);
    s.task = taskOfIndex(S, tqGetOutputPortSampleTimeIndex(S, port));
    result_.sourceSignals.push_back(s.name);
  }
  for (const std::string &b : gen_->executionOrder()) {
    if (!isDeliverable(b)) continue;
    const TesStruct *S = gen_->record(b);
    for (int p = 0; p < tqGetNumInputPorts(S); ++p) {
      if (tqGetInputPortDimensionsMode(S, p) != 1) continue;
      CG::ProgramSignal feed{"dims_" + CG::identifierFor(b) + "_u" + std::to_string(p), session_->context(b).inputDimsVar(p),
                             taskOfIndex(S, tqGetInputPortSampleTimeIndex(S, p))};
      dimsFeeds_.push_back({programSpec_.sources.size(), b, p});
      programSpec_.sources.push_back(feed);
    }
  }
  for (const DimsFeed &f : dimsFeeds_) feedOf_[f.source] = &f;
}

// Each sink at the task of its port; a variable-size one also writes its current dimensions.
// Sinks no generated code writes are left unchecked.
void ModelCodegenRun::layOutSinks() {
  std::set<std::string> writtenSinks;
  dataSinks_ = programSpec_.sinks.size();
  for (size_t i = 0; i < dataSinks_; ++i) {
    CG::ProgramSignal &s = programSpec_.sinks[i];
    const auto &[block, port] = session_->sinkSignals().at(s.name);
    const TesStruct *S = gen_->record(block);
    s.task = taskOfIndex(S, tqGetInputPortSampleTimeIndex(S, port));
    if (tqGetInputPortDimensionsMode(S, port) == 1) {
      VariableSink v;
      v.sink = i;
      v.frame = tqGetInputPortFrameData(S, port) == 1;
      for (const auto &l : connections_)
        if (l.toBlock == block && l.toPort == port && isDeliverable(l.fromBlock)) {
          v.generatedDims = true;
          v.dimsSink = programSpec_.sinks.size();
          programSpec_.sinks.push_back({"dims_" + s.name, session_->context(l.fromBlock).outputDimsVar(l.fromPort), s.task});
        }
      variableSinks_[block] = std::move(v);
    }
    result_.sinkSignals.push_back(programSpec_.sinks[i].name);
    writtenSinks.insert(block);
  }
  for (const auto &[block, port] : session_->emptySinks()) writtenSinks.insert(block);
  for (const engine::ModelBlock &b : model_.blocks)
    if (b.kind == engine::BlockKind::Sink && !writtenSinks.count(b.name)) result_.uncheckedSinks.push_back(b.name);
}

}  // namespace tools::detail
