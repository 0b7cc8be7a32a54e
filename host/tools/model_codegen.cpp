#include "model_codegen.h"

#include <cg/model_session.h>
#include <cg/program.h>
#include <engine/model.h>
#include <tes.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

namespace tools {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void refuse(const std::string &what) { throw std::runtime_error(what); }

// What generated code can run: no enabled subsystems, and (for the check) no tuning.
void checkModelSupported(const engine::Model &model, bool check) {
  for (const engine::ModelBlock &b : model.blocks)
    if (!b.enabledBy.block.empty())
      refuse("block '" + b.name + "' runs in an enabled subsystem, which generated code does not support");
  if (check && !model.tuning.empty())
    refuse("model '" + model.name + "' tunes parameters during the run; generated code keeps the starting values");
}

// Task of a sample-time index of a record: -1 for a constant rate.
int taskOfIndex(const TesStruct *S, int index) { return tqGetSampleTimeTaskID(S, index < 0 ? 0 : index); }

// The fastest task a block runs in, -1 when it runs only at a constant rate.
int firstTask(const TesStruct *S) {
  int best = -1;
  for (int k = 0; k < tqGetNumSampleTimes(S); ++k) {
    const int t = tqGetSampleTimeTaskID(S, k);
    if (t >= 0 && (best < 0 || t < best)) best = t;
  }
  return best;
}

// Periods of the tasks in base steps, from the compiled sample times of every block.
std::vector<int64_t> taskPeriods(const engine::Simulation &sim, const engine::Model &model) {
  std::vector<int64_t> periods(static_cast<size_t>(std::max(1, sim.numTasks())), 0);
  periods[0] = 1;
  for (const engine::ModelBlock &b : model.blocks) {
    const TesStruct *S = sim.record(b.name);
    for (int k = 0; S && k < tqGetNumSampleTimes(S); ++k) {
      const int t = tqGetSampleTimeTaskID(S, k);
      const double p = tqGetSampleTime(S, k);
      if (t < 0 || static_cast<size_t>(t) >= periods.size()) continue;
      periods[t] = p == 0.0 ? 1 : std::llround(p / sim.basePeriod());  // continuous: the base rate
    }
  }
  for (size_t t = 0; t < periods.size(); ++t)
    if (periods[t] < 1) refuse("task " + std::to_string(t) + " has no period");
  return periods;
}

// Bytes of one hit of a port of a record.
int64_t portBytes(const TesStruct *S, bool input, int port) {
  const int id = input ? tqGetInputPortDataType(S, port) : tqGetOutputPortDataType(S, port);
  const int width = input ? tqGetInputPortWidth(S, port) : tqGetOutputPortWidth(S, port);
  const bool complex = (input ? tqGetInputPortComplexSignal(S, port) : tqGetOutputPortComplexSignal(S, port)) == 1;
  return static_cast<int64_t>(tqGetDataTypeSize(S, id)) * width * (complex ? 2 : 1);
}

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

void writeFile(const fs::path &p, const void *data, size_t n) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char *>(data), static_cast<std::streamsize>(n));
  if (!out) refuse("cannot write " + p.string());
}

std::vector<uint8_t> readFile(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One sink of the program compared with the simulation's record.
SinkCheck compareSink(const std::vector<uint8_t> &generated, const engine::SinkRecord &record, const TesStruct *sinkRecord,
                      CG::Type element, double tolerance) {
  SinkCheck c;
  c.tolerance = tolerance;
  const int64_t width = tqGetInputPortWidth(sinkRecord, 0);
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
  const std::vector<uint8_t> gen = hitsToRecordLayout(generated, width, rowsPerHit, element.storageBytes(), raw);
  const std::vector<uint8_t> &sim = record.signal.data;
  const CG::Type compared = raw ? CG::TypeFactory::intType(8, false) : element;
  const CG::SignalComparison cmp = CG::compareSignals(gen, sim, compared, tolerance);
  c.values = static_cast<int64_t>(gen.size() / static_cast<size_t>(element.storageBytes()));
  c.equal = cmp.equal;
  c.bitExact = gen == sim;
  c.maxAbsDiff = cmp.maxAbsDiff;
  if (cmp.equal) return c;
  if (cmp.firstMismatch < 0) {
    const int64_t hits = static_cast<int64_t>(generated.size()) / hitBytes;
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

}  // namespace

bool ModelCodegenResult::passed() const {
  if (!compiled || !ran) return false;
  return std::all_of(checks.begin(), checks.end(), [](const SinkCheck &c) { return c.equal; });
}

std::vector<uint8_t> hitsToRecordLayout(const std::vector<uint8_t> &hits, int64_t width, int64_t rowsPerHit,
                                        int64_t elementBytes, bool rawBytes) {
  if (width < 1 || rowsPerHit < 1 || elementBytes < 1 || width % rowsPerHit != 0)
    throw std::invalid_argument("sink layout with a bad width, frame length or element size");
  const int64_t frameBytes = width * elementBytes;
  if (static_cast<int64_t>(hits.size()) % frameBytes != 0) throw std::invalid_argument("sink data is not a whole number of hits");
  const int64_t n = static_cast<int64_t>(hits.size()) / frameBytes;
  const int64_t cols = width / rowsPerHit, totalRows = n * rowsPerHit, layer = totalRows * cols;
  std::vector<uint8_t> out(hits.size());
  for (int64_t h = 0; h < n; ++h)
    for (int64_t c = 0; c < cols; ++c)
      for (int64_t r = 0; r < rowsPerHit; ++r) {
        const uint8_t *from = hits.data() + (h * width + c * rowsPerHit + r) * elementBytes;
        const int64_t to = c * totalRows + h * rowsPerHit + r;
        if (rawBytes)
          for (int64_t k = 0; k < elementBytes; ++k) out[static_cast<size_t>(k * layer + to)] = from[k];
        else
          std::memcpy(out.data() + to * elementBytes, from, static_cast<size_t>(elementBytes));
      }
  return out;
}

ModelCodegenResult generateModelCode(const std::string &modelPath, const ModelCodegenOptions &options) {
  ModelCodegenResult result;

  // The model as written (each simulation below reads its own copy).
  const engine::Model model = engine::readModelFile(modelPath);
  checkModelSupported(model, options.check);
  result.model = model.name;
  result.programName = CG::identifierFor(model.name);
  std::map<std::string, const engine::ModelBlock *> blockOf;
  for (const engine::ModelBlock &b : model.blocks) blockOf[b.name] = &b;

  // The run that generates the code: compiled, started, each block asked for its code.
  engine::Simulation gen(engine::readModelFile(modelPath), options.simulation);
  gen.start();
  std::vector<CG::ModelLine> lines;
  const std::vector<engine::Simulation::Connection> connections = gen.connections();
  for (const auto &c : connections) lines.push_back({c.fromBlock, c.fromPort, c.toBlock, c.toPort});
  auto isDeliverable = [&](const std::string &b) {
    auto it = blockOf.find(b);
    return it != blockOf.end() && it->second->kind == engine::BlockKind::Deliverable;
  };
  CG::ModelCodeGenSession session(result.programName, lines, [&](const std::string &b) -> TesStruct_tag * {
    return isDeliverable(b) ? gen.record(b) : nullptr;
  });
  session.unit().forAcceleratedSimulation = model.acceleratedSimulationCode;
  std::set<std::string> asked;
  gen.generateCode([&](TesStruct_tag *S, const std::string &b) {
    asked.insert(b);
    return session.handleFor(S, b);
  });
  gen.terminate();  // blocks free their run-time records; the records' descriptions stay
  result.warnings = gen.warnings();
  if (!model.tuning.empty())
    result.warnings.push_back("model '" + model.name + "' tunes parameters during the run; the program keeps the starting values");

  CG::ProgramSpec programSpec = session.program(gen.executionOrder());
  programSpec.engineSchedule = true;
  programSpec.multitasking = gen.multitasking();
  result.multitasking = gen.multitasking();
  const std::vector<int64_t> periods = taskPeriods(gen, model);
  result.numTasks = static_cast<int>(periods.size());
  if (periods.size() > 1) programSpec.taskPeriods = periods;
  programSpec.basePeriod = gen.basePeriod();
  for (const std::string &b : gen.executionOrder()) {
    if (!isDeliverable(b)) continue;
    if (!asked.count(b))
      refuse("block '" + b + "' (" + blockOf[b]->deliverable + ") has no code generator (method code 135)");
    CG::BlockCodeContext &ctx = session.context(b);
    if (!ctx.error.empty()) refuse("code generation of block '" + b + "' failed: " + ctx.error);
    programSpec.blockTasks[&ctx] = firstTask(gen.record(b));
    result.blocks.push_back(b);
  }
  for (CG::ProgramSignal &s : programSpec.sources) {
    const auto &[block, port] = session.sourceSignals().at(s.name);
    const TesStruct *S = gen.record(block);
    s.task = taskOfIndex(S, tqGetOutputPortSampleTimeIndex(S, port));
    result.sourceSignals.push_back(s.name);
  }
  std::set<std::string> writtenSinks;
  for (CG::ProgramSignal &s : programSpec.sinks) {
    const auto &[block, port] = session.sinkSignals().at(s.name);
    const TesStruct *S = gen.record(block);
    if (tqGetInputPortDimensionsMode(S, port) == 1)
      refuse("sink '" + block + "' records a variable-size signal, which the check does not compare");
    s.task = taskOfIndex(S, tqGetInputPortSampleTimeIndex(S, port));
    result.sinkSignals.push_back(s.name);
    writtenSinks.insert(block);
  }
  for (const engine::ModelBlock &b : model.blocks)
    if (b.kind == engine::BlockKind::Sink && !writtenSinks.count(b.name)) result.uncheckedSinks.push_back(b.name);
  result.source = CG::assembleProgram(session.unit(), programSpec);

  // The reference run: the simulation of the same model, recording each source's port at its hits.
  engine::Simulation ref(engine::readModelFile(modelPath), options.simulation);
  ref.start();
  std::vector<std::vector<uint8_t>> sourceData(programSpec.sources.size());
  auto capture = [&](size_t i) {
    const auto &[block, port] = session.sourceSignals().at(programSpec.sources[i].name);
    const TesStruct *S = ref.record(block);
    const int64_t n = portBytes(S, false, port);
    if (n != programSpec.sources[i].storage->type.storageBytes())
      refuse("source '" + block + "' gives " + std::to_string(n) + " bytes per hit, its storage in the program holds " +
             std::to_string(programSpec.sources[i].storage->type.storageBytes()));
    const auto *p = static_cast<const uint8_t *>(tqGetOutputPortSignal(S, port));
    sourceData[i].insert(sourceData[i].end(), p, p + n);
  };
  for (size_t i = 0; i < programSpec.sources.size(); ++i)
    if (programSpec.sources[i].task < 0) capture(i);
  result.steps = ref.totalSteps();
  for (int64_t k = 0; k < result.steps; ++k) {
    ref.step();
    for (size_t i = 0; i < programSpec.sources.size(); ++i) {
      const int t = programSpec.sources[i].task;
      if (t >= 0 && k % periods[static_cast<size_t>(t)] == 0) capture(i);
    }
  }
  ref.terminate();

  // The program, its source files and its description in the output folder (or a private one).
  std::unique_ptr<CG::TempDir> temp;
  fs::path dir;
  if (!options.outDir.empty()) {
    dir = fs::absolute(options.outDir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir)) refuse("cannot create the folder " + dir.string());
  } else {
    temp = std::make_unique<CG::TempDir>("tessaryn-codegen");
    dir = temp->path();
  }
  std::vector<std::string> run{"./" + result.programName, std::to_string(result.steps)};
  for (size_t i = 0; i < programSpec.sources.size(); ++i) {
    const std::string f = "source_" + programSpec.sources[i].name + ".bin";
    writeFile(dir / f, sourceData[i].data(), sourceData[i].size());
    run.push_back(f);
  }
  for (const CG::ProgramSignal &s : programSpec.sinks) run.push_back("sink_" + s.name + ".bin");
  CG::CompileOptions copt = options.compile;
  const CG::BuildInfo &bi = session.unit().ctx().buildInfo;
  copt.includeDirs.insert(copt.includeDirs.end(), bi.includeDirs.begin(), bi.includeDirs.end());
  copt.extraSources.insert(copt.extraSources.end(), bi.sources.begin(), bi.sources.end());
  copt.libraries.insert(copt.libraries.end(), bi.libraries.begin(), bi.libraries.end());
  const CG::CompileResult compiled = CG::compileProgram(result.source, dir, result.programName, copt);
  result.compiled = compiled.ok;
  if (!options.outDir.empty()) {
    nlohmann::json j;
    j["model"] = result.model;
    j["program"] = result.programName + ".c";
    j["steps"] = result.steps;
    j["compile"] = compiled.command;
    j["run"] = run;
    j["sources"] = nlohmann::json::array();
    for (size_t i = 0; i < programSpec.sources.size(); ++i) {
      const auto &[block, port] = session.sourceSignals().at(programSpec.sources[i].name);
      j["sources"].push_back({{"signal", programSpec.sources[i].name}, {"block", block}, {"port", port + 1},
                              {"task", programSpec.sources[i].task}, {"file", run[2 + i]}});
    }
    j["sinks"] = nlohmann::json::array();
    for (size_t i = 0; i < programSpec.sinks.size(); ++i)
      j["sinks"].push_back({{"signal", programSpec.sinks[i].name}, {"block", session.sinkSignals().at(programSpec.sinks[i].name).first},
                            {"task", programSpec.sinks[i].task}, {"file", run[2 + programSpec.sources.size() + i]}});
    std::ofstream out(dir / "codegen.json", std::ios::trunc);
    out << j.dump(2) << "\n";
    if (!out) refuse("cannot write " + (dir / "codegen.json").string());
  }
  if (!compiled.ok) {
    result.diagnostics = compiled.diagnostics;
    return result;
  }
  if (!options.check) return result;

  std::vector<std::string> argv = run;
  argv[0] = compiled.executable.string();
  const CG::ProcessResult p = CG::runProcess(argv, dir, options.runTimeoutSeconds);
  result.ran = p.ok();
  if (!result.ran) {
    result.diagnostics = p.err + (p.timedOut ? "the program timed out\n" : "");
    if (p.termSignal) result.diagnostics += "the program was ended by signal " + std::to_string(p.termSignal) + "\n";
    else if (!p.timedOut) result.diagnostics += "the program exited with " + std::to_string(p.exitCode) + "\n";
    return result;
  }
  std::map<std::string, engine::SinkRecord> records;
  for (engine::SinkRecord &r : ref.sinkRecords()) records[r.name] = std::move(r);
  for (size_t i = 0; i < programSpec.sinks.size(); ++i) {
    const std::string block = session.sinkSignals().at(programSpec.sinks[i].name).first;
    double tolerance = 0;
    std::string reason;
    for (const std::string &d : upstreamDeliverables(model, connections, block))
      if (const KnownDifference *k = findKnownDifference(options.knownDifferences, d)) {
        tolerance = std::max(tolerance, k->tolerance);
        reason += (reason.empty() ? "" : "; ") + d + ": " + k->reason;
      }
    SinkCheck c = compareSink(readFile(dir / run[2 + programSpec.sources.size() + i]), records.at(block), ref.record(block),
                              programSpec.sinks[i].storage->type.elementType(), tolerance);
    c.signal = programSpec.sinks[i].name;
    c.sink = block;
    c.reason = reason;
    result.checks.push_back(std::move(c));
  }
  return result;
}

}  // namespace tools
