// Compare: every sink the program wrote and every file its audio devices wrote against the
// simulation's record, bit for bit or within the tolerance of a known difference upstream.
#include <engine/signal_file.h>
#include <engine/variable_size_hits.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "model_codegen_run.h"

namespace tools::detail {

namespace fs = std::filesystem;

namespace {

// Deliverables upstream of a block (through every line into it, transitively).
std::set<std::string> upstreamDeliverables(const engine::Model &model, const std::vector<engine::Simulation::Connection> &lines,
                                           const std::string &block) {
  std::map<std::string, const engine::ModelBlock *> byName;
  for (const engine::ModelBlock &b : model.blocks) byName[b.name] = &b;
  std::set<std::string> seen{block}, out;
  std::vector<std::string> todo{block};
  while (!todo.empty()) {
    const std::string b = todo.back();
    todo.pop_back();
    for (const auto &l : lines)
      if (l.toBlock == b && seen.insert(l.fromBlock).second) {
        todo.push_back(l.fromBlock);
        const engine::ModelBlock *from = byName[l.fromBlock];
        if (from && from->kind == engine::BlockKind::Deliverable) out.insert(from->deliverable);
      }
  }
  return out;
}

// A value of `part` type at `p` as text (stored integers for fixed point).
std::string valueText(const uint8_t *p, CG::Type part) {
  std::ostringstream s;
  s.precision(17);
  const int64_t n = part.storageBytes();
  if (part.isDouble()) {
    double v;
    std::memcpy(&v, p, 8);
    s << v;
  } else if (part.isSingle()) {
    float v;
    std::memcpy(&v, p, 4);
    s << v;
  } else if (n >= 1 && n <= 8 && part.isIntegerLike()) {
    uint64_t u = 0;
    std::memcpy(&u, p, static_cast<size_t>(n));  // little-endian host
    if (part.isSigned() && n < 8 && (u >> (8 * n - 1)) & 1) u |= ~uint64_t(0) << (8 * n);
    if (part.isSigned())
      s << static_cast<int64_t>(u);
    else
      s << u;
  } else {
    s << "0x";
    for (int64_t i = n - 1; i >= 0; --i) {
      char b[3];
      std::snprintf(b, sizeof b, "%02x", p[i]);
      s << b;
    }
  }
  return s.str();
}

std::string elementText(const std::vector<uint8_t> &bytes, int64_t index, CG::Type element) {
  const CG::Type part = element.isComplex() ? element.base() : element;
  const int64_t pb = part.storageBytes();
  const int64_t at = index * pb * (element.isComplex() ? 2 : 1);
  if (at + pb * (element.isComplex() ? 2 : 1) > static_cast<int64_t>(bytes.size())) return "?";
  if (!element.isComplex()) return valueText(bytes.data() + at, part);
  return valueText(bytes.data() + at, part) + (" + " + valueText(bytes.data() + at + pb, part) + "i");
}

std::vector<int32_t> asInt32(const std::vector<uint8_t> &bytes) {
  std::vector<int32_t> v(bytes.size() / sizeof(int32_t));
  if (!v.empty()) std::memcpy(v.data(), bytes.data(), v.size() * sizeof(int32_t));
  return v;
}

// The current dimensions of every hit of a variable-size sink's recording (its int32 (hits,
// dimensions) sizes, column-major).
std::vector<std::vector<int32_t>> sizesByHit(const engine::NumericArray &sizes) {
  if (sizes.shape.size() != 2) return {};
  const int64_t hits = sizes.shape[0], dims = sizes.shape[1];
  const std::vector<int32_t> all = asInt32(sizes.data);
  std::vector<std::vector<int32_t>> out(static_cast<size_t>(hits));
  for (int64_t h = 0; h < hits; ++h)
    for (int64_t d = 0; d < dims; ++d) out[static_cast<size_t>(h)].push_back(all[static_cast<size_t>(d * hits + h)]);
  return out;
}

// The blocks a block reads from, through every line into it, transitively.
std::set<std::string> upstreamBlocks(const std::vector<engine::Simulation::Connection> &lines, const std::string &block) {
  std::set<std::string> seen{block};
  std::vector<std::string> todo{block};
  while (!todo.empty()) {
    const std::string b = todo.back();
    todo.pop_back();
    for (const auto &l : lines)
      if (l.toBlock == b && seen.insert(l.fromBlock).second) todo.push_back(l.fromBlock);
  }
  seen.erase(block);
  return seen;
}

// The first `rows` rows of each column of a column-major record of `columns` columns.
std::vector<uint8_t> leadingRows(const std::vector<uint8_t> &record, int64_t columns, int64_t rows, int64_t elementBytes) {
  const int64_t total = static_cast<int64_t>(record.size()) / elementBytes / columns;
  rows = std::min(rows, total);
  std::vector<uint8_t> out;
  for (int64_t c = 0; c < columns; ++c) {
    const auto from = record.begin() + static_cast<std::ptrdiff_t>(c * total * elementBytes);
    out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(rows * elementBytes));
  }
  return out;
}

// One sink of the program compared with the simulation's record.
// hitLimit >= 0: only the first hitLimit hits are compared.
SinkCheck compareSink(const std::vector<uint8_t> &generated, const engine::SinkRecord &record, const TesStruct *sinkRecord,
                      CG::Type element, double tolerance, const std::vector<int64_t> *hitElements = nullptr,
                      int64_t hitLimit = -1) {
  SinkCheck c;
  c.tolerance = tolerance;
  const int64_t width = compiledWidth(sinkRecord, true, 0);
  const int64_t hitBytes = portBytes(sinkRecord, true, 0);
  const CG::Type part = element.isComplex() ? element.base() : element;
  const bool raw = part.storageBytes() == 16;
  const bool frame = tqGetInputPortFrameData(sinkRecord, 0) == 1;
  const int *dims = tqGetInputPortDimensions(sinkRecord, 0);
  const int64_t rowsPerHit = frame && dims && tqGetInputPortNumDimensions(sinkRecord, 0) >= 1 ? dims[0] : 1;
  if (hitBytes <= 0 || width <= 0 || element.storageBytes() * width != hitBytes) {
    c.message = "the program's sink holds " + std::to_string(element.storageBytes() * width) + " bytes per hit, the simulation's " +
                std::to_string(hitBytes);
    return c;
  }
  if (generated.size() % static_cast<size_t>(hitBytes) != 0) {
    c.message = "the program wrote " + std::to_string(generated.size()) + " bytes, not a whole number of hits";
    return c;
  }
  std::vector<uint8_t> gen =
      hitElements ? variableFramesToRecordLayout(generated, width, rowsPerHit, element.storageBytes(), *hitElements, raw)
                  : hitsToRecordLayout(generated, width, rowsPerHit, element.storageBytes(), raw);
  std::vector<uint8_t> limited;
  if (hitLimit >= 0) {
    gen = leadingRows(gen, width / rowsPerHit, hitLimit * rowsPerHit, element.storageBytes());
    limited = leadingRows(record.signal.data, width / rowsPerHit, hitLimit * rowsPerHit, element.storageBytes());
  }
  const std::vector<uint8_t> &sim = hitLimit >= 0 ? limited : record.signal.data;
  const CG::Type compared = raw ? CG::TypeFactory::intType(8, false) : element;
  const CG::SignalComparison cmp = CG::compareSignals(gen, sim, compared, tolerance);
  c.values = static_cast<int64_t>(gen.size() / static_cast<size_t>(element.storageBytes()));
  c.equal = cmp.equal;
  c.bitExact = gen == sim;
  c.maxAbsDiff = cmp.maxAbsDiff;
  if (cmp.equal) return c;
  if (cmp.firstMismatch < 0) {
    const int64_t hits = static_cast<int64_t>(hitLimit >= 0 ? gen.size() : generated.size()) / hitBytes;
    const int64_t simHits = static_cast<int64_t>(sim.size()) / hitBytes;
    c.message = "the program wrote " + std::to_string(hits) + " hits, the simulation recorded " + std::to_string(simHits);
    return c;
  }
  if (raw) {
    c.message = "a value of 16-byte fixed-point storage differs";
    return c;
  }
  // The record is column-major: (hits * rowsPerHit) rows by width / rowsPerHit columns.
  const int64_t rows = static_cast<int64_t>(gen.size() / static_cast<size_t>(element.storageBytes())) / (width / rowsPerHit);
  const int64_t i = cmp.firstMismatch;
  std::ostringstream m;
  m << "differs at row " << i % rows << ", column " << i / rows << " (hit " << (i % rows) / rowsPerHit
    << "): generated " << elementText(gen, i, element) << ", simulated " << elementText(sim, i, element);
  c.message = m.str();
  return c;
}

// A variable-size sink: the generated dimensions of every hit against the sizes the simulation
// recorded, then the data in the record's layout (a sample-based hit's current elements at their
// own rows and columns, zeros beyond) against the record.
SinkCheck compareVariableSizeSink(const std::vector<uint8_t> &written, const VariableSink &v, const engine::SinkRecord &record,
                                  const TesStruct *sinkRecord, CG::Type element, double tolerance,
                                  const std::vector<uint8_t> &generatedDims) {
  SinkCheck c;
  c.tolerance = tolerance;
  const std::vector<std::vector<int32_t>> sizes = sizesByHit(record.sizes);
  if (v.generatedDims) {
    const std::vector<int32_t> generated = asInt32(generatedDims);
    const size_t dims = sizes.empty() ? 0 : sizes[0].size();
    if (dims == 0 ? !generated.empty() : generated.size() != sizes.size() * dims) {
      c.message = "the program wrote " + std::to_string(generated.size()) + " current dimensions, the simulation recorded " +
                  std::to_string(sizes.size() * dims);
      return c;
    }
    for (size_t h = 0; h < sizes.size(); ++h) {
      const std::vector<int32_t> at(generated.begin() + static_cast<std::ptrdiff_t>(h * dims),
                                    generated.begin() + static_cast<std::ptrdiff_t>((h + 1) * dims));
      if (at == sizes[h]) continue;
      std::ostringstream m;
      m << "current dimensions differ at hit " << h << ": generated";
      for (int32_t d : at) m << " " << d;
      m << ", simulated";
      for (int32_t d : sizes[h]) m << " " << d;
      c.message = m.str();
      return c;
    }
  }
  std::vector<int64_t> hitElements;
  for (const std::vector<int32_t> &hit : sizes) {
    int64_t n = 1;
    for (int32_t d : hit) n *= d;
    hitElements.push_back(n);
  }
  if (v.frame) return compareSink(written, record, sinkRecord, element, tolerance, &hitElements);
  const int64_t hitBytes = portBytes(sinkRecord, true, 0);
  if (static_cast<int64_t>(written.size()) != hitBytes * static_cast<int64_t>(sizes.size())) {
    c.message = "the program wrote " + std::to_string(written.size()) + " bytes, the simulation recorded " +
                std::to_string(sizes.size()) + " hits of " + std::to_string(hitBytes);
    return c;
  }
  const int numDims = tqGetInputPortNumDimensions(sinkRecord, 0);
  const int *compiled = tqGetInputPortDimensions(sinkRecord, 0);
  const std::vector<int32_t> largest = compiled ? std::vector<int32_t>(compiled, compiled + numDims) : std::vector<int32_t>();
  std::vector<uint8_t> placed(written.size());
  for (size_t h = 0; h < sizes.size(); ++h)
    engine::unpackToCorner(written.data() + h * static_cast<size_t>(hitBytes), sizes[h], largest,
                           static_cast<size_t>(element.storageBytes()), placed.data() + h * static_cast<size_t>(hitBytes));
  c = compareSink(placed, record, sinkRecord, element, tolerance);
  c.values = 0;  // the current elements, not the zeros beyond them
  for (int64_t n : hitElements) c.values += n;
  return c;
}

}  // namespace

bool ModelCodegenRun::compareStop(const CG::ProcessResult &p, std::vector<std::string> argv) {
  if (!result_.simulationStopped) return true;
  if (result_.tuningRefused) {
    // The program ran the steps before the refused tuning only.
    if (!result_.ran) result_.diagnostics = p.err + "the program exited with " + std::to_string(p.exitCode) + "\n";
    return result_.ran;
  }
  const std::string step = std::to_string(result_.stopStep);
  if (!result_.ran) {
    // Stopped at the step the simulation stopped at (the program runs through it and no further):
    // a report with an id must name the simulation's block and error.
    result_.diagnostics = p.err;
    const auto reported = reportedRunTimeStop(p.err);
    const std::string &path = stopPath_;
    if (reported && (reported->second != result_.simulationStopId || reported->first != path)) {
      result_.programStopDiffers = true;
      result_.diagnostics = "the program stopped with " + reported->first + ": " + reported->second +
                            ", the simulation with " + (path.empty() ? "" : path + ": ") + result_.simulationStopId + "\n";
      return false;
    }
    result_.programStopped = true;
    return true;
  }
  // Ran through the step without an error: only a block whose generated code has no path for
  // that error may; the steps before the stop are then compared.
  const auto block = blockOf_.find(result_.simulationStopBlock);
  const NoErrorPath *none =
      block == blockOf_.end() || !isDeliverable(block->first)
          ? nullptr
          : findNoErrorPath(options_.noErrorPaths, block->second->deliverable, result_.simulationStopId);
  if (!none) {
    result_.diagnostics = "the generated program ran through step " + step + " without an error\n";
    return false;
  }
  result_.noErrorPath = true;
  result_.noErrorPathDeliverable = none->deliverable;
  result_.noErrorPathInstead = none->instead;
  result_.steps = result_.stopStep;
  argv[1] = std::to_string(result_.steps);
  const CG::ProcessResult before = CG::runProcess(argv, runDir_, options_.runTimeoutSeconds);
  result_.ran = before.ok();
  if (!result_.ran) {
    result_.diagnostics = before.err + "the program run through the " + step + " steps before the stop failed\n";
    return false;
  }
  return true;
}

// The tolerance at a block: the largest of the known differences of the deliverables upstream of
// it (and of the block itself), with their reasons.
void ModelCodegenRun::toleranceAt(const std::string &block, double &tolerance, std::string &reason) const {
  std::set<std::string> from = upstreamDeliverables(model_, connections_, block);
  if (isDeliverable(block)) from.insert(blockOf_.at(block)->deliverable);
  for (const std::string &d : from)
    if (const KnownDifference *k = findKnownDifference(options_.knownDifferences, d)) {
      tolerance = std::max(tolerance, k->tolerance);
      reason += (reason.empty() ? "" : "; ") + d + ": " + k->reason;
    }
}

void ModelCodegenRun::compareSinks() {
  const size_t firstSink = 2 + programSpec_.sources.size();  // in the run's arguments
  for (size_t i = 0; i < dataSinks_; ++i) {
    const std::string block = session_->sinkSignals().at(programSpec_.sinks[i].name).first;
    double tolerance = 0;
    std::string reason;
    toleranceAt(block, tolerance, reason);
    const std::vector<uint8_t> written = readFile(runFile(firstSink + i));
    const CG::Type element = programSpec_.sinks[i].storage->type.elementType();
    SinkCheck c;
    if (auto v = variableSinks_.find(block); v != variableSinks_.end() && v->second.sink == i) {
      c = compareVariableSizeSink(written, v->second, records_.at(block), ref_->record(block), element, tolerance,
                                  v->second.generatedDims ? readFile(runFile(firstSink + v->second.dimsSink))
                                                          : std::vector<uint8_t>());
    } else {
      // After a flagged step of a block upstream with a known difference after that flag: the
      // hits before that step.
      int64_t fromStep = -1;
      std::string afterFlag;
      for (const std::string &up : upstreamBlocks(connections_, block))
        if (auto f = flaggedAt_.find(up); f != flaggedAt_.end() && (fromStep < 0 || f->second < fromStep)) {
          fromStep = f->second;
          afterFlag = up + " (" + flagWatch_.at(up)->deliverable + "): " + flagWatch_.at(up)->reason;
        }
      const int task = programSpec_.sinks[i].task;
      const int64_t period = task >= 0 ? periods_[static_cast<size_t>(task)] : 0;
      const int64_t hitLimit = fromStep < 0 ? -1 : period > 0 ? (fromStep + period - 1) / period : 0;
      c = compareSink(written, records_.at(block), ref_->record(block), element, tolerance, nullptr, hitLimit);
      if (fromStep >= 0) {
        c.comparedSteps = fromStep;
        c.afterFlag = afterFlag;
      }
    }
    c.signal = programSpec_.sinks[i].name;
    c.sink = block;
    c.reason = reason;
    result_.checks.push_back(std::move(c));
  }
}

// A sink fed by an output of no elements: the program writes nothing there, and the simulation's
// record must hold nothing either.
void ModelCodegenRun::compareEmptySinks() {
  for (const auto &[block, port] : session_->emptySinks()) {
    SinkCheck c;
    c.signal = c.sink = block;
    const auto r = records_.find(block);
    const int64_t simulated = r == records_.end() ? 0 : r->second.signal.numberOfElements();
    c.equal = c.bitExact = r != records_.end() && simulated == 0;
    if (!c.equal) c.message = "the program records no values, the simulation " + std::to_string(simulated);
    result_.checks.push_back(std::move(c));
  }
}

// The files the simulation's audio devices wrote against the program's: the samples, their shape
// and the sample rate.
void ModelCodegenRun::compareDeviceFiles() {
  for (size_t i = 0; i < devices_.size(); ++i) {
    if (!devicesSimulated_[i]) continue;  // the simulation wrote no file there
    SinkCheck c;
    c.device = true;
    c.sink = devices_[i].block;
    c.signal = devices_[i].path;
    toleranceAt(devices_[i].block, c.tolerance, c.reason);
    if (!fileBytes(devices_[i].resolved)) {
      c.message = "the program wrote no file";
    } else {
      try {
        int rateSim = 0, rateGen = 0;
        const engine::NumericArray sim = engine::readWav(simulatedDevicePaths_[i], &rateSim);
        const engine::NumericArray gen = engine::readWav(devices_[i].resolved, &rateGen);
        const CG::SignalComparison cmp = CG::compareSignals(gen.data, sim.data, CG::TypeFactory::doubleType(), c.tolerance);
        c.values = static_cast<int64_t>(sim.data.size() / sizeof(double));
        c.maxAbsDiff = cmp.maxAbsDiff;
        c.bitExact = gen.data == sim.data && gen.shape == sim.shape;
        if (rateSim != rateGen)
          c.message = "sample rate " + std::to_string(rateGen) + ", simulated " + std::to_string(rateSim);
        else if (gen.shape != sim.shape)
          c.message = "the program wrote " + std::to_string(gen.data.size() / sizeof(double)) + " samples, the simulation " +
                      std::to_string(c.values);
        else if (!cmp.equal)
          c.message = "sample " + std::to_string(cmp.firstMismatch) + " differs";
        else
          c.equal = true;
      } catch (const std::exception &e) {
        c.message = e.what();
      }
    }
    result_.checks.push_back(std::move(c));
  }
}

}  // namespace tools::detail
