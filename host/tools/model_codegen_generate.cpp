// Generate: the blocks of the model each generate their code in a run of the model.
#include <cg/program.h>

#include "model_codegen_run.h"

namespace tools::detail {

ModelCodegenRun::ModelCodegenRun(const std::string &modelPath, const ModelCodegenOptions &options)
    : modelPath_(modelPath), options_(options), model_(readConfinedModel(modelPath, options, &deviceNames_)) {
  result_.model = model_.name;
  result_.programName = CG::identifierFor(model_.name);
  for (const engine::ModelBlock &b : model_.blocks) blockOf_[b.name] = &b;
}

bool ModelCodegenRun::isDeliverable(const std::string &block) const {
  auto it = blockOf_.find(block);
  return it != blockOf_.end() && it->second->kind == engine::BlockKind::Deliverable;
}

// The run that generates the code: compiled, started, each block asked for its code. Range
// logging is a setting of the simulation: generated code logs no ranges, so the blocks lay out
// and generate a floating input's floating-point path, as when the host generates code in
// simulation modes 2 and 3. The reference run keeps the model's setting, and range logging
// changes no simulated value.
void ModelCodegenRun::generateBlocksCode() {
  engine::Model genModel = readConfinedModel(modelPath_, options_);
  genModel.minMaxOverflowLogging = kGenerationLogging;
  gen_ = std::make_unique<engine::Simulation>(std::move(genModel), options_.simulation);
  gen_->start();
  std::vector<CG::ModelLine> lines;
  connections_ = gen_->connections();
  for (const auto &c : connections_) lines.push_back({c.fromBlock, c.fromPort, c.toBlock, c.toPort});
  session_ = std::make_unique<CG::ModelCodeGenSession>(result_.programName, lines, [this](const std::string &b) -> TesStruct_tag * {
    return isDeliverable(b) ? gen_->record(b) : nullptr;
  });
  session_->unit().forAcceleratedSimulation = model_.acceleratedSimulationCode;
  gen_->generateCode([this](TesStruct_tag *S, const std::string &b) {
    asked_.insert(b);
    return session_->handleFor(S, b);
  });
  gen_->terminate();  // blocks free their run-time records; the records' descriptions stay
  result_.warnings = gen_->warnings();
}

ModelCodegenResult ModelCodegenRun::run() {
  generateBlocksCode();
  layOutBlocks();
  layOutEnables();
  layOutTuning();
  layOutSources();
  layOutSinks();
  programSpec_.storageBounds = options_.storageBounds;
  prepareFolder();
  placeDeviceFiles();
  result_.source = CG::assembleProgram(session_->unit(), programSpec_);
  simulateReference();
  const CG::CompileResult compiled = writeAndCompile();
  if (!compiled.ok || !options_.check) return std::move(result_);
  if (!runProgram(compiled)) return std::move(result_);
  compareSinks();
  compareEmptySinks();
  compareDeviceFiles();
  return std::move(result_);
}

}  // namespace tools::detail
