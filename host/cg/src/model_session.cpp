#include "cg/model_session.h"

#include "cg/errors.h"
#include "cg/record_binding.h"

namespace CG {

ModelCodeGenSession::ModelCodeGenSession(const std::string &modelName, std::vector<ModelLine> lines,
                                         std::function<TesStruct_tag *(const std::string &)> recordOf)
    : unit_(modelName), lines_(std::move(lines)), recordOf_(std::move(recordOf)) {
  if (!recordOf_) fail("model code generation without a record lookup");
}

void *ModelCodeGenSession::handleFor(TesStruct_tag *record, const std::string &block) {
  BlockCodeContext &c = context(block);
  (void)record;
  return &c;
}

Var *ModelCodeGenSession::sourceStorage(const std::string &block, int port, BlockCodeContext &consumer, int consumerPort) {
  auto key = std::make_pair(block, port);
  auto it = sources_.find(key);
  if (it != sources_.end()) {
    consumer.bindInput(consumerPort, it->second);
    return it->second;
  }
  Var *v = consumer.inputVar(consumerPort);
  sources_[key] = v;
  return v;
}

BlockCodeContext &ModelCodeGenSession::context(const std::string &block) {
  auto it = contexts_.find(block);
  if (it != contexts_.end()) return *it->second;
  TesStruct_tag *S = recordOf_(block);
  if (!S) fail("block '" + block + "' has no instance record for code generation");
  auto ctx = std::make_unique<BlockCodeContext>(unit_, unit_.ctx().uniqueGlobalName(identifierFor(block)));
  describeBlockFromRecord(*ctx, S);
  BlockCodeContext &c = *ctx;
  contexts_[block] = std::move(ctx);
  // Bind every input before the block's code refers to it.
  for (const ModelLine &l : lines_) {
    if (l.toBlock != block) continue;
    if (recordOf_(l.fromBlock)) {
      BlockCodeContext &up = context(l.fromBlock);
      c.bindInput(l.toPort, up.outputVar(l.fromPort));
    } else {
      sourceStorage(l.fromBlock, l.fromPort, c, l.toPort);
    }
  }
  return c;
}

ProgramSpec ModelCodeGenSession::program(const std::vector<std::string> &executionOrder) {
  ProgramSpec programSpec;
  for (const std::string &b : executionOrder) {
    auto it = contexts_.find(b);
    if (it != contexts_.end()) programSpec.blocks.push_back(it->second.get());
  }
  sourceNames_.clear();
  sinkNames_.clear();
  emptySinks_.clear();
  std::map<std::string, int> used;
  auto nameFor = [&](const std::string &base) {
    std::string n = identifierFor(base);
    if (used[n]++) n += "_" + std::to_string(used[n] - 1);
    return n;
  };
  for (const auto &[key, var] : sources_) {
    const std::string n = nameFor(key.first + "_" + std::to_string(key.second));
    sourceNames_[n] = key;
    programSpec.sources.push_back({n, var});
  }
  std::map<std::string, int> sinkInputs;
  for (const ModelLine &l : lines_)
    if (!recordOf_(l.toBlock)) ++sinkInputs[l.toBlock];
  for (const ModelLine &l : lines_) {
    if (recordOf_(l.toBlock)) continue;
    Var *storage = nullptr;
    if (recordOf_(l.fromBlock)) {
      BlockCodeContext &from = context(l.fromBlock);
      if (l.fromPort >= 0 && l.fromPort < static_cast<int>(from.outputs.size()) && from.outputs[l.fromPort].width == 0) {
        emptySinks_.push_back({l.toBlock, l.toPort});
        continue;
      }
      storage = from.outputVar(l.fromPort);
    } else {
      auto s = sources_.find({l.fromBlock, l.fromPort});
      if (s == sources_.end()) continue;  // a source read by no block: nothing to compare
      storage = s->second;
    }
    const std::string n = nameFor(sinkInputs[l.toBlock] > 1 ? l.toBlock + "_" + std::to_string(l.toPort) : l.toBlock);
    sinkNames_[n] = {l.toBlock, l.toPort};
    programSpec.sinks.push_back({n, storage});
  }
  return programSpec;
}

}  // namespace CG
