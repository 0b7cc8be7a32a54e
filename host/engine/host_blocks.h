// The engine's built-in blocks: constant and signal-file sources, and the sink that records its
// input. They use the same instance record as deliverable blocks; the engine calls them directly.
#pragma once

#include <engine/model.h>
#include <engine/simulation.h>
#include <tes.h>

#include <memory>
#include <string>

namespace engine {

class HostBlock {
 public:
  virtual ~HostBlock() = default;
  // Declares ports and the sample time, like a block's sizes method.
  virtual void initializeSizes(TesStruct *S) = 0;
  virtual void outputs(TesStruct *S, int tid) = 0;
};

// A sink streams its recording to recordFolder/<name>.<format> when the folder is given, and
// keeps it in memory otherwise.
std::unique_ptr<HostBlock> makeHostBlock(const ModelBlock &block, const std::string &recordFolder);

// The record of a sink, once the run has ended; null for another kind of block.
const SinkRecord *sinkRecordOf(const HostBlock &block);
void finishSink(HostBlock &block, const TesStruct *S);

}  // namespace engine
