// Code generation of a whole model, independent of the engine's classes: the engine gives the
// model's lines and a way to find each block's instance record, asks handleFor() for the handle
// of every block it sends method code 135 to, and then gets the program (blocks in execution
// order, sources and sinks) to compile, run and compare.
//
// Storage follows the lines: an input fed by a block with a record shares that block's output
// storage; lines from blocks without a record (the host's sources) make source signals, lines
// into blocks without a record (the host's sinks) make sink signals.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cg/program.h"

struct TesStruct_tag;

namespace CG {

struct ModelLine {
  std::string fromBlock;
  int fromPort = 0;
  std::string toBlock;
  int toPort = 0;
};

class ModelCodeGenSession {
 public:
  // recordOf: the instance record of a block, null for host blocks without one.
  ModelCodeGenSession(const std::string &modelName, std::vector<ModelLine> lines,
                      std::function<TesStruct_tag *(const std::string &block)> recordOf);

  ModelCodeUnit &unit() { return unit_; }

  // The handle to pass with method code 135 for `block` (a BlockCodeContext).
  void *handleFor(TesStruct_tag *record, const std::string &block);
  // The context of a block with a record (described and bound on first request).
  BlockCodeContext &context(const std::string &block);
  bool hasContext(const std::string &block) const { return contexts_.count(block) != 0; }

  // The program over the blocks in `executionOrder` that have contexts. Source signals are named
  // <source block>_<port>, sink signals after the sink block (<block>_<port> for its other
  // inputs), all as C identifiers. A sink fed by a block output of no elements has no storage
  // and no program signal: it is listed in emptySinks().
  ProgramSpec program(const std::vector<std::string> &executionOrder);
  // Source and sink signal names mapped to (host block, port).
  const std::map<std::string, std::pair<std::string, int>> &sourceSignals() const { return sourceNames_; }
  const std::map<std::string, std::pair<std::string, int>> &sinkSignals() const { return sinkNames_; }
  // The sink inputs (host block, port) fed by a block output of width 0: what the program records
  // there is empty, as the simulation's record is.
  const std::vector<std::pair<std::string, int>> &emptySinks() const { return emptySinks_; }

 private:
  Var *sourceStorage(const std::string &block, int port, BlockCodeContext &consumer, int consumerPort);

  ModelCodeUnit unit_;
  std::vector<ModelLine> lines_;
  std::function<TesStruct_tag *(const std::string &)> recordOf_;
  std::map<std::string, std::unique_ptr<BlockCodeContext>> contexts_;
  std::map<std::pair<std::string, int>, Var *> sources_;
  std::map<std::string, std::pair<std::string, int>> sourceNames_, sinkNames_;
  std::vector<std::pair<std::string, int>> emptySinks_;
};

}  // namespace CG
