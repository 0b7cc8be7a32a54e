// Reference: the simulation of the same model, recording each source's port at its hits and the
// tuned blocks' run-time parameters at the tuned steps, the data the program reads.
#include <engine/diagnostic.h>
#include <engine/variable_size_hits.h>
#include <qy.h>

#include <algorithm>

#include "model_codegen_run.h"

namespace tools::detail {

namespace {

// The current dimensions of a port as the program's int32 dims storage holds them: one entry per
// compiled dimension, the compiled size where the port has no current size yet.
std::vector<uint8_t> currentDimsBytes(const TesStruct *S, bool input, int port) {
  const std::vector<int32_t> dims = engine::currentDimensions(S, input, port);
  const auto *b = reinterpret_cast<const uint8_t *>(dims.data());
  return std::vector<uint8_t>(b, b + dims.size() * sizeof(int32_t));
}

}  // namespace

// The run applies the tuning itself, at the top of the step, as the engine does. Its audio
// outputs write into a private folder, kept for the comparison, so that the program writes the
// output folder's; the files the devices read (the audio input's WAV file, the MIDI script) are
// only read, inside the model's folder: code generation writes nothing outside its output folder.
void ModelCodegenRun::simulateReference() {
  referenceFiles_ = std::make_unique<CG::TempDir>("tessaryn-codegen-reference");
  ModelCodegenOptions referenceOptions = options_;
  referenceOptions.outDir = referenceFiles_->path().string();
  std::vector<engine::DeviceFile> referenceNames;
  engine::Model refModel = readConfinedModel(modelPath_, referenceOptions, &referenceNames);
  for (engine::DeviceFile &f : distinctFiles(std::move(deviceNames_))) {
    if (!f.writes) continue;
    const auto same = std::find_if(referenceNames.begin(), referenceNames.end(), [&](const engine::DeviceFile &r) {
      return r.writes && r.block == f.block && r.path == f.path;
    });
    if (same == referenceNames.end()) refuse("block '" + f.block + "' writes a device file the reference run does not");
    simulatedDevicePaths_.push_back(same->resolved);
    devices_.push_back(std::move(f));
  }
  std::vector<engine::TuneEvent> tuning = std::move(refModel.tuning);
  refModel.tuning.clear();
  ref_ = std::make_unique<engine::Simulation>(std::move(refModel), options_.simulation);
  engine::Simulation &ref = *ref_;
  ref.start();
  // Under range logging the reference run lays out a floating input's run-time parameters for
  // the fixed-point path, the generated code for the floating-point one (see the generating run):
  // the tuned values the program takes come from a run laid out as the code, tuned alike.
  // Its audio outputs write into a private folder, so the reference run's files stay its own.
  std::optional<engine::Simulation> codeLayout;
  std::unique_ptr<CG::TempDir> codeLayoutFiles;
  if (kGenerationLogging != model_.minMaxOverflowLogging && !tuning.empty()) {
    codeLayoutFiles = std::make_unique<CG::TempDir>("tessaryn-codegen-layout");
    ModelCodegenOptions layoutOptions = options_;
    layoutOptions.outDir = codeLayoutFiles->path().string();
    engine::Model m = readConfinedModel(modelPath_, layoutOptions);
    m.tuning.clear();
    m.minMaxOverflowLogging = kGenerationLogging;
    codeLayout.emplace(std::move(m), options_.simulation);
    codeLayout->start();
  }
  engine::Simulation &tuned = codeLayout ? *codeLayout : ref;
  sourceData_.assign(programSpec_.sources.size(), {});
  for (size_t i = 0; i < programSpec_.sources.size(); ++i)
    if (programSpec_.sources[i].task < 0) captureSource(i);
  result_.steps = ref.totalSteps();
  // The blocks with a known difference after a flag, and the first step that set it.
  for (const engine::ModelBlock &b : model_.blocks)
    for (const KnownDifferenceAfterFlag &k : options_.knownDifferencesAfterFlag)
      if (isDeliverable(b.name) && b.deliverable == k.deliverable && (!k.applies || k.applies(ref.record(b.name))))
        flagWatch_[b.name] = &k;
  size_t nextTuning = 0;
  for (int64_t k = 0; k < result_.steps; ++k) {
    try {
      for (const engine::TuneEvent &e : tuning)
        if (e.step == k && e.value) {
          ref.tune(e.block, e.parameter, qy::ArrayPtr(qyDuplicateArray(e.value.get())));
          if (codeLayout) codeLayout->tune(e.block, e.parameter, qy::ArrayPtr(qyDuplicateArray(e.value.get())));
        }
    } catch (const engine::EngineError &e) {
      // A tuning the block refuses stops the run before step k: the program, which takes only
      // the values the simulation accepts, runs the steps before it.
      result_.simulationStopped = result_.tuningRefused = true;
      result_.stopStep = k;
      result_.simulationStop = e.diagnostic().format();
      result_.simulationStopId = e.diagnostic().id;
      stopPath_ = e.diagnostic().blockPath;
      result_.simulationStopBlock = blockAtPath(stopPath_);
      result_.steps = k;
      break;
    }
    while (nextTuning < programSpec_.tuning.size() && programSpec_.tuning[nextTuning].step < k) ++nextTuning;
    if (nextTuning < programSpec_.tuning.size() && programSpec_.tuning[nextTuning].step == k) {
      const std::vector<uint8_t> bytes = tuningBytes(tuned, programSpec_.tuning[nextTuning]);
      tuningData_.insert(tuningData_.end(), bytes.begin(), bytes.end());
    }
    bool stops = false;
    try {
      ref.step();
    } catch (const engine::EngineError &e) {
      // A run that stops with an error: the program runs through this step, on the sources the
      // step read (their ports keep them), and must stop there too.
      result_.simulationStopped = true;
      result_.stopStep = k;
      result_.simulationStop = e.diagnostic().format();
      result_.simulationStopId = e.diagnostic().id;
      stopPath_ = e.diagnostic().blockPath;
      result_.simulationStopBlock = blockAtPath(stopPath_);
      stops = true;
    }
    for (size_t i = 0; i < programSpec_.sources.size(); ++i) {
      const int t = programSpec_.sources[i].task;
      if (t >= 0 && k % periods_[static_cast<size_t>(t)] == 0) captureSource(i);
    }
    for (const auto &[b, known] : flagWatch_)
      if (!flaggedAt_.count(b) && workVectorFlagSet(ref.record(b), known->flagWorkVector)) flaggedAt_[b] = k;
    if (stops) {
      result_.steps = k + 1;
      break;
    }
  }
  if (codeLayout) codeLayout->terminate();
  ref.terminate();
  for (engine::SinkRecord &r : ref.sinkRecords()) records_[r.name] = std::move(r);
  for (const std::string &path : simulatedDevicePaths_) devicesSimulated_.push_back(fileBytes(path));
}

// The model block whose record has `path`; empty when none has.
std::string ModelCodegenRun::blockAtPath(const std::string &path) const {
  if (path.empty()) return {};
  for (const auto &[name, block] : blockOf_) {
    const TesStruct *S = ref_->record(name);
    if (S && path == tqGetPath(S)) return name;
  }
  return {};
}

// The run-time parameters of the blocks tuned at a step, as `tuned` holds them, in the order of
// the tuning's storage in the program.
std::vector<uint8_t> ModelCodegenRun::tuningBytes(engine::Simulation &tuned, const CG::ProgramTuning &t) const {
  std::vector<uint8_t> out;
  size_t at = 0;
  for (const std::string &b : tunedBlocks_.at(t.step)) {
    const TesStruct *S = tuned.record(b);
    for (int i = 0; i < tqGetNumRunTimeParams(S); ++i, ++at) {
      const TesRunTimeParam *r = tqGetRunTimeParam(S, i);
      if (at >= t.storage.size() || !r) refuse("tuning changes the run-time parameters of block '" + b + "'");
      const int64_t n = r->numElements > 0 ? static_cast<int64_t>(tqGetDataTypeSize(S, r->dataType)) * r->numElements *
                                                 (r->complexity == 1 ? 2 : 1)
                                           : 0;
      const int64_t want = t.storage[at]->type.storageBytes();
      if (n == 0 && r->numElements <= 0) {
        out.insert(out.end(), static_cast<size_t>(want), 0);  // an empty parameter's placeholder
        continue;
      }
      if (n != want || !r->data)
        refuse("tuning at step " + std::to_string(t.step) + " gives run-time parameter '" + r->name + "' of block '" + b +
               "' " + std::to_string(n) + " bytes, its storage in the program holds " + std::to_string(want));
      const auto *p = static_cast<const uint8_t *>(r->data);
      out.insert(out.end(), p, p + n);
    }
    if (at > t.storage.size()) refuse("tuning changes the run-time parameters of block '" + b + "'");
  }
  if (at != t.storage.size()) refuse("tuning at step " + std::to_string(t.step) + " changes the number of run-time parameters");
  return out;
}

// One hit of source `i` as the reference run holds it: a source block's output port, or the
// current dimensions of a variable-size input.
void ModelCodegenRun::captureSource(size_t i) {
  const CG::ProgramSignal &signal = programSpec_.sources[i];
  if (auto f = feedOf_.find(i); f != feedOf_.end()) {
    const std::vector<uint8_t> dims = currentDimsBytes(ref_->record(f->second->block), true, f->second->port);
    if (static_cast<int64_t>(dims.size()) != signal.storage->type.storageBytes())
      refuse("the dimensions of input " + std::to_string(f->second->port + 1) + " of block '" + f->second->block +
             "' do not fit their storage in the program");
    sourceData_[i].insert(sourceData_[i].end(), dims.begin(), dims.end());
    return;
  }
  const auto &[block, port] = sourceOf_.at(signal.name);
  const TesStruct *S = ref_->record(block);
  const int64_t n = portBytes(S, false, port);
  if (n != signal.storage->type.storageBytes())
    refuse("source '" + block + "' gives " + std::to_string(n) + " bytes per hit, its storage in the program holds " +
           std::to_string(signal.storage->type.storageBytes()));
  const auto *p = static_cast<const uint8_t *>(tqGetOutputPortSignal(S, port));
  sourceData_[i].insert(sourceData_[i].end(), p, p + n);
}

}  // namespace tools::detail
