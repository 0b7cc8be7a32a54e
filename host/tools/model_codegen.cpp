#include "model_codegen.h"

#include <cg/model_session.h>
#include <cg/program.h>
#include <engine/device_files.h>
#include <engine/diagnostic.h>
#include <engine/model.h>
#include <engine/signal_file.h>
#include <engine/variable_size_hits.h>
#include <qy.h>
#include <tes.h>
#include <zeb.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

namespace tools {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void refuse(const std::string &what) { throw std::runtime_error(what); }

// The model file as the simulation runs it, its device files confined: read inside the model's
// folder, written inside the output folder (--out, or the folder the command runs in).
engine::Model readConfinedModel(const std::string &path, const ModelCodegenOptions &options,
                                std::vector<engine::DeviceFile> *files = nullptr) {
  engine::Model model = engine::readModelFile(path);
  std::vector<engine::DeviceFile> confined =
      engine::confineDeviceFiles(model, options.outDir.empty() ? fs::current_path().string() : options.outDir);
  if (files) *files = std::move(confined);
  return model;
}

// The files the model's devices write or read, each once.
std::vector<engine::DeviceFile> distinctFiles(std::vector<engine::DeviceFile> files) {
  std::vector<engine::DeviceFile> out;
  for (engine::DeviceFile &f : files)
    if (std::none_of(out.begin(), out.end(), [&](const engine::DeviceFile &o) { return o.resolved == f.resolved; }))
      out.push_back(std::move(f));
  return out;
}

// A file's bytes, or nullopt when it does not exist.
std::optional<std::vector<uint8_t>> fileBytes(const fs::path &p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Puts a file back as it was (removed when it did not exist).
void restoreFile(const fs::path &p, const std::optional<std::vector<uint8_t>> &bytes) {
  std::error_code ec;
  if (!bytes) {
    fs::remove(p, ec);
    return;
  }
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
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

// Elements of a port at its compiled (for a variable-size signal: largest) size.
int64_t compiledWidth(const TesStruct *S, bool input, int port) {
  const int n = input ? tqGetInputPortNumDimensions(S, port) : tqGetOutputPortNumDimensions(S, port);
  const int *dims = input ? tqGetInputPortDimensions(S, port) : tqGetOutputPortDimensions(S, port);
  if (!dims || n < 1) return input ? tqGetInputPortWidth(S, port) : tqGetOutputPortWidth(S, port);
  int64_t w = 1;
  for (int d = 0; d < n; ++d) w *= dims[d];
  return w;
}

// Bytes of one hit of a port of a record (the whole buffer of a variable-size signal).
int64_t portBytes(const TesStruct *S, bool input, int port) {
  const int id = input ? tqGetInputPortDataType(S, port) : tqGetOutputPortDataType(S, port);
  const int64_t width = compiledWidth(S, input, port);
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

// The current dimensions of a port as the program's int32 dims storage holds them: one entry per
// compiled dimension, the compiled size where the port has no current size yet.
std::vector<uint8_t> currentDimsBytes(const TesStruct *S, bool input, int port) {
  const std::vector<int32_t> dims = engine::currentDimensions(S, input, port);
  const auto *b = reinterpret_cast<const uint8_t *>(dims.data());
  return std::vector<uint8_t>(b, b + dims.size() * sizeof(int32_t));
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

}  // namespace

bool ModelCodegenResult::passed() const {
  if (!compiled || (simulationStopped ? !programStopped : !ran)) return false;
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

std::vector<uint8_t> variableFramesToRecordLayout(const std::vector<uint8_t> &hits, int64_t width, int64_t rowsPerHit,
                                                  int64_t eb, const std::vector<int64_t> &hitElements, bool rawBytes) {
  const int64_t cols = width / rowsPerHit;
  if (static_cast<int64_t>(hits.size()) != static_cast<int64_t>(hitElements.size()) * width * eb) return {};
  if (std::all_of(hitElements.begin(), hitElements.end(), [&](int64_t n) { return n == width; }))
    return hitsToRecordLayout(hits, width, rowsPerHit, eb, rawBytes);
  int64_t rows = 0;
  for (int64_t n : hitElements) rows += n / cols;
  const int64_t layer = rows * cols;
  std::vector<uint8_t> out(static_cast<size_t>(layer * eb));
  int64_t firstRow = 0;
  for (size_t h = 0; h < hitElements.size(); ++h) {
    const int64_t hitRows = hitElements[h] / cols;
    const uint8_t *from = hits.data() + static_cast<int64_t>(h) * width * eb;
    for (int64_t c = 0; c < cols; ++c)
      for (int64_t r = 0; r < hitRows; ++r) {
        const uint8_t *element = from + (c * hitRows + r) * eb;
        const int64_t to = c * rows + firstRow + r;
        if (rawBytes)
          for (int64_t k = 0; k < eb; ++k) out[static_cast<size_t>(k * layer + to)] = element[k];
        else
          std::memcpy(out.data() + to * eb, element, static_cast<size_t>(eb));
      }
    firstRow += hitRows;
  }
  return out;
}

ModelCodegenResult generateModelCode(const std::string &modelPath, const ModelCodegenOptions &options) {
  ModelCodegenResult result;

  // The model as written (each simulation below reads its own copy).
  std::vector<engine::DeviceFile> deviceNames;
  const engine::Model model = readConfinedModel(modelPath, options, &deviceNames);
  result.model = model.name;
  result.programName = CG::identifierFor(model.name);
  std::map<std::string, const engine::ModelBlock *> blockOf;
  for (const engine::ModelBlock &b : model.blocks) blockOf[b.name] = &b;

  // The run that generates the code: compiled, started, each block asked for its code. Range
  // logging is a setting of the simulation: generated code logs no ranges, so the blocks lay out
  // and generate a floating input's floating-point path, as when the host generates code in
  // simulation modes 2 and 3. The reference run below keeps the model's setting, and range
  // logging changes no simulated value.
  constexpr int genLogging = 3;  // no logging: the setting's default (engine::Model)
  engine::Model genModel = readConfinedModel(modelPath, options);
  genModel.minMaxOverflowLogging = genLogging;
  engine::Simulation gen(std::move(genModel), options.simulation);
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
  // The program's source signals by (host block, port); sources that only enable blocks join them.
  std::map<std::string, std::pair<std::string, int>> sourceOf = session.sourceSignals();
  // Enabled subsystems: the program reads the enabling signal from its storage, a block's output
  // or a source (given storage of its own when no block reads it).
  for (const engine::ModelBlock &b : model.blocks) {
    if (b.enabledBy.block.empty()) continue;
    if (!isDeliverable(b.name) || !session.hasContext(b.name)) refuse("block '" + b.name + "' in an enabled subsystem has no generated code");
    CG::ProgramEnable e;
    const engine::PortRef &by = b.enabledBy;
    if (isDeliverable(by.block)) {
      e.storage = session.context(by.block).outputVar(by.port);
    } else {
      for (const CG::ProgramSignal &s : programSpec.sources)
        if (sourceOf.at(s.name) == std::make_pair(by.block, by.port)) e.storage = s.storage;
      if (!e.storage) {
        const TesStruct *S = gen.record(by.block);
        const int64_t width = compiledWidth(S, false, by.port);
        const CG::Type element = session.unit().elementType(tqGetOutputPortDataType(S, by.port),
                                                            tqGetOutputPortComplexSignal(S, by.port) == 1);
        if (!element || width < 1) refuse("block '" + b.name + "' is enabled by a signal the program cannot hold");
        CG::Ctx &cx = session.unit().ctx();
        const std::string name = CG::identifierFor("enable_" + by.block + "_" + std::to_string(by.port));
        e.storage = cx.newGlobal(cx.uniqueGlobalName(name), width == 1 ? element : CG::TypeFactory::matrixType(element, width),
                                 width);
        std::string signal = CG::identifierFor(by.block + "_" + std::to_string(by.port));
        while (sourceOf.count(signal)) signal += "_";
        sourceOf[signal] = {by.block, by.port};
        programSpec.sources.push_back({signal, e.storage});
      }
    }
    e.dataTypeId = tqGetOutputPortDataType(gen.record(by.block), by.port);
    const CG::BlockCodeContext &ctx = session.context(b.name);
    for (const auto &[role, f] : ctx.functions())
      if (role.find("_tid") != std::string::npos)
        refuse("block '" + b.name + "' runs in an enabled subsystem at several rates, which the program does not schedule");
    programSpec.enables[&ctx] = e;
  }
  // Tuning: at each tuned step the program takes every run-time parameter of the tuned blocks,
  // as the simulation holds them once it has processed the new values.
  std::map<int64_t, std::vector<std::string>> tunedBlocks;  // by step
  for (const engine::TuneEvent &e : model.tuning) {
    if (!isDeliverable(e.block) || !session.hasContext(e.block)) refuse("tuned block '" + e.block + "' has no generated code");
    // The program hands tuned values to the generated code through run-time parameters only:
    // a block without any would run on with the values it was generated with.
    if (session.context(e.block).params.empty())
      throw zeb::HostError("dsphost:cg:tunedWithoutRunTimeParams",
                         "tuned block '" + e.block + "' has no run-time parameters: its generated code cannot take tuned values",
                         {e.block});
    std::vector<std::string> &at = tunedBlocks[e.step];
    if (std::find(at.begin(), at.end(), e.block) == at.end()) at.push_back(e.block);
  }
  for (const auto &[step, blocks] : tunedBlocks) {
    CG::ProgramTuning t;
    t.step = step;
    for (const std::string &b : blocks) {
      CG::BlockCodeContext &ctx = session.context(b);
      for (size_t i = 0; i < ctx.params.size(); ++i) t.storage.push_back(ctx.paramVar(static_cast<int>(i)));
      t.blocks.push_back(&ctx);
    }
    programSpec.tuning.push_back(std::move(t));
  }
  for (CG::ProgramSignal &s : programSpec.sources) {
    const auto &[block, port] = sourceOf.at(s.name);
    const TesStruct *S = gen.record(block);
    s.task = taskOfIndex(S, tqGetOutputPortSampleTimeIndex(S, port));
    result.sourceSignals.push_back(s.name);
  }
  // A variable-size input of a block follows the simulation: its current dimensions, recorded at
  // each of its hits, are read into the block's dimension storage before the block runs.
  struct DimsFeed {
    size_t source;
    std::string block;
    int port;
  };
  std::vector<DimsFeed> dimsFeeds;
  for (const std::string &b : gen.executionOrder()) {
    if (!isDeliverable(b)) continue;
    const TesStruct *S = gen.record(b);
    for (int p = 0; p < tqGetNumInputPorts(S); ++p) {
      if (tqGetInputPortDimensionsMode(S, p) != 1) continue;
      CG::ProgramSignal feed{"dims_" + CG::identifierFor(b) + "_u" + std::to_string(p), session.context(b).inputDimsVar(p),
                             taskOfIndex(S, tqGetInputPortSampleTimeIndex(S, p))};
      dimsFeeds.push_back({programSpec.sources.size(), b, p});
      programSpec.sources.push_back(feed);
    }
  }
  // A variable-size frame at a sink: the program also writes the current dimensions that the
  // generated code of the block feeding it set.
  struct VariableSink {
    size_t sink;           // index of the data signal among the program's sinks
    size_t dimsSink = 0;   // index of the dims signal, when a generated block feeds the sink
    bool generatedDims = false;
    bool frame = true;     // a frame: the record holds each hit's current rows; else whole buffers
  };
  std::map<std::string, VariableSink> variableSinks;  // by sink block
  std::set<std::string> writtenSinks;
  const size_t dataSinks = programSpec.sinks.size();
  for (size_t i = 0; i < dataSinks; ++i) {
    CG::ProgramSignal &s = programSpec.sinks[i];
    const auto &[block, port] = session.sinkSignals().at(s.name);
    const TesStruct *S = gen.record(block);
    s.task = taskOfIndex(S, tqGetInputPortSampleTimeIndex(S, port));
    if (tqGetInputPortDimensionsMode(S, port) == 1) {
      VariableSink v;
      v.sink = i;
      v.frame = tqGetInputPortFrameData(S, port) == 1;
      for (const auto &l : connections)
        if (l.toBlock == block && l.toPort == port && isDeliverable(l.fromBlock)) {
          v.generatedDims = true;
          v.dimsSink = programSpec.sinks.size();
          programSpec.sinks.push_back(
              {"dims_" + s.name, session.context(l.fromBlock).outputDimsVar(l.fromPort), s.task});
        }
      variableSinks[block] = std::move(v);
    }
    result.sinkSignals.push_back(programSpec.sinks[i].name);
    writtenSinks.insert(block);
  }
  for (const auto &[block, port] : session.emptySinks()) writtenSinks.insert(block);
  for (const engine::ModelBlock &b : model.blocks)
    if (b.kind == engine::BlockKind::Sink && !writtenSinks.count(b.name)) result.uncheckedSinks.push_back(b.name);
  programSpec.storageBounds = options.storageBounds;
  result.source = CG::assembleProgram(session.unit(), programSpec);

  // The reference run: the simulation of the same model, recording each source's port at its hits
  // and the tuned blocks' run-time parameters at the tuned steps (the run applies the tuning
  // itself, at the top of the step, as the engine does). The device files it writes are kept
  // for the comparison and then put back as they were, so that the program writes its own.
  const std::vector<engine::DeviceFile> devices = distinctFiles(std::move(deviceNames));
  std::vector<std::optional<std::vector<uint8_t>>> devicesBefore, devicesSimulated;
  for (const engine::DeviceFile &f : devices) devicesBefore.push_back(fileBytes(f.resolved));
  engine::Model refModel = readConfinedModel(modelPath, options);
  std::vector<engine::TuneEvent> tuning = std::move(refModel.tuning);
  refModel.tuning.clear();
  engine::Simulation ref(std::move(refModel), options.simulation);
  ref.start();
  // Under range logging the reference run lays out a floating input's run-time parameters for
  // the fixed-point path, the generated code for the floating-point one (see the generating run):
  // the tuned values the program takes come from a run laid out as the code, tuned alike.
  // Its audio outputs write into a private folder, so the reference run's files stay its own.
  std::optional<engine::Simulation> codeLayout;
  std::unique_ptr<CG::TempDir> codeLayoutFiles;
  if (genLogging != model.minMaxOverflowLogging && !tuning.empty()) {
    codeLayoutFiles = std::make_unique<CG::TempDir>("tessaryn-codegen-layout");
    ModelCodegenOptions layoutOptions = options;
    layoutOptions.outDir = codeLayoutFiles->path().string();
    engine::Model m = readConfinedModel(modelPath, layoutOptions);
    m.tuning.clear();
    m.minMaxOverflowLogging = genLogging;
    codeLayout.emplace(std::move(m), options.simulation);
    codeLayout->start();
  }
  engine::Simulation &tuned = codeLayout ? *codeLayout : ref;
  std::vector<uint8_t> tuningData;
  auto captureTuning = [&](const CG::ProgramTuning &t) {
    size_t at = 0;
    for (const std::string &b : tunedBlocks.at(t.step)) {
      const TesStruct *S = tuned.record(b);
      for (int i = 0; i < tqGetNumRunTimeParams(S); ++i, ++at) {
        const TesRunTimeParam *r = tqGetRunTimeParam(S, i);
        if (at >= t.storage.size() || !r) refuse("tuning changes the run-time parameters of block '" + b + "'");
        const int64_t n = r->numElements > 0 ? static_cast<int64_t>(tqGetDataTypeSize(S, r->dataType)) * r->numElements *
                                                   (r->complexity == 1 ? 2 : 1)
                                             : 0;
        const int64_t want = t.storage[at]->type.storageBytes();
        if (n == 0 && r->numElements <= 0) {
          tuningData.insert(tuningData.end(), static_cast<size_t>(want), 0);  // an empty parameter's placeholder
          continue;
        }
        if (n != want || !r->data)
          refuse("tuning at step " + std::to_string(t.step) + " gives run-time parameter '" + r->name + "' of block '" + b +
                 "' " + std::to_string(n) + " bytes, its storage in the program holds " + std::to_string(want));
        const auto *p = static_cast<const uint8_t *>(r->data);
        tuningData.insert(tuningData.end(), p, p + n);
      }
      if (at > t.storage.size()) refuse("tuning changes the run-time parameters of block '" + b + "'");
    }
    if (at != t.storage.size()) refuse("tuning at step " + std::to_string(t.step) + " changes the number of run-time parameters");
  };
  std::vector<std::vector<uint8_t>> sourceData(programSpec.sources.size());
  std::map<size_t, const DimsFeed *> feedOf;
  for (const DimsFeed &f : dimsFeeds) feedOf[f.source] = &f;
  auto capture = [&](size_t i) {
    if (auto f = feedOf.find(i); f != feedOf.end()) {
      const std::vector<uint8_t> dims = currentDimsBytes(ref.record(f->second->block), true, f->second->port);
      if (static_cast<int64_t>(dims.size()) != programSpec.sources[i].storage->type.storageBytes())
        refuse("the dimensions of input " + std::to_string(f->second->port + 1) + " of block '" + f->second->block +
               "' do not fit their storage in the program");
      sourceData[i].insert(sourceData[i].end(), dims.begin(), dims.end());
      return;
    }
    const auto &[block, port] = sourceOf.at(programSpec.sources[i].name);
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
  // The blocks with a known difference after a flag, and the first step that set it.
  std::map<std::string, const KnownDifferenceAfterFlag *> flagWatch;
  std::map<std::string, int64_t> flaggedAt;
  for (const engine::ModelBlock &b : model.blocks)
    for (const KnownDifferenceAfterFlag &k : options.knownDifferencesAfterFlag)
      if (isDeliverable(b.name) && b.deliverable == k.deliverable && (!k.applies || k.applies(ref.record(b.name))))
        flagWatch[b.name] = &k;
  size_t nextTuning = 0;
  for (int64_t k = 0; k < result.steps; ++k) {
    for (const engine::TuneEvent &e : tuning)
      if (e.step == k && e.value) {
        ref.tune(e.block, e.parameter, qy::ArrayPtr(qyDuplicateArray(e.value.get())));
        if (codeLayout) codeLayout->tune(e.block, e.parameter, qy::ArrayPtr(qyDuplicateArray(e.value.get())));
      }
    while (nextTuning < programSpec.tuning.size() && programSpec.tuning[nextTuning].step < k) ++nextTuning;
    if (nextTuning < programSpec.tuning.size() && programSpec.tuning[nextTuning].step == k) captureTuning(programSpec.tuning[nextTuning]);
    bool stops = false;
    try {
      ref.step();
    } catch (const engine::EngineError &e) {
      // A run that stops with an error: the program runs through this step, on the sources the
      // step read (their ports keep them), and must stop there too.
      result.simulationStopped = true;
      result.stopStep = k;
      result.simulationStop = e.diagnostic().format();
      stops = true;
    }
    for (size_t i = 0; i < programSpec.sources.size(); ++i) {
      const int t = programSpec.sources[i].task;
      if (t >= 0 && k % periods[static_cast<size_t>(t)] == 0) capture(i);
    }
    for (const auto &[b, k2] : flagWatch)
      if (!flaggedAt.count(b) && workVectorFlagSet(ref.record(b), k2->flagWorkVector)) flaggedAt[b] = k;
    if (stops) {
      result.steps = k + 1;
      break;
    }
  }
  if (codeLayout) codeLayout->terminate();
  ref.terminate();
  for (size_t i = 0; i < devices.size(); ++i) {
    devicesSimulated.push_back(fileBytes(devices[i].resolved));
    restoreFile(devices[i].resolved, devicesBefore[i]);
  }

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
  if (!programSpec.tuning.empty()) {
    writeFile(dir / "tuning.bin", tuningData.data(), tuningData.size());
    run.push_back("tuning.bin");
  }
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
      const auto src = sourceOf.find(programSpec.sources[i].name);
      const bool dims = src == sourceOf.end();
      j["sources"].push_back({{"signal", programSpec.sources[i].name}, {"block", dims ? feedOf.at(i)->block : src->second.first},
                              {"port", (dims ? feedOf.at(i)->port : src->second.second) + 1},
                              {"task", programSpec.sources[i].task}, {"file", run[2 + i]}});
    }
    if (!programSpec.tuning.empty()) j["tuning"] = "tuning.bin";  // the last argument of the run
    j["sinks"] = nlohmann::json::array();
    for (size_t i = 0; i < programSpec.sinks.size(); ++i) {
      const auto sink = session.sinkSignals().find(programSpec.sinks[i].name);
      j["sinks"].push_back({{"signal", programSpec.sinks[i].name},
                            {"block", sink != session.sinkSignals().end() ? sink->second.first : std::string()},
                            {"task", programSpec.sinks[i].task}, {"file", run[2 + programSpec.sources.size() + i]}});
    }
    std::ofstream out(dir / "codegen.json", std::ios::trunc);
    out << j.dump(2) << "\n";
    if (!out) refuse("cannot write " + (dir / "codegen.json").string());
  }
  if (!compiled.ok) {
    result.diagnostics = compiled.diagnostics;
    return result;
  }
  if (!options.check) return result;

  // The check runs the program in the folder the command runs in; its device names are the
  // simulation's, resolved to absolute paths, so both name the same files.
  std::vector<std::string> argv = run;
  argv[0] = compiled.executable.string();
  for (size_t i = 2; i < argv.size(); ++i) argv[i] = (dir / argv[i]).string();
  const CG::ProcessResult p = CG::runProcess(argv, fs::current_path(), options.runTimeoutSeconds);
  result.ran = p.ok();
  if (!result.ran) {
    result.diagnostics = p.err + (p.timedOut ? "the program timed out\n" : "");
    if (p.termSignal) result.diagnostics += "the program was ended by signal " + std::to_string(p.termSignal) + "\n";
    else if (!p.timedOut) result.diagnostics += "the program exited with " + std::to_string(p.exitCode) + "\n";
    // Exit status 3: the generated code stopped the run with a run-time error (the harness's stop).
    result.programStopped = result.simulationStopped && p.started && !p.timedOut && p.termSignal == 0 && p.exitCode == 3;
    if (!result.programStopped) return result;
    result.diagnostics = p.err;
  } else if (result.simulationStopped) {
    result.diagnostics = "the generated program ran through step " + std::to_string(result.stopStep) + " without an error\n";
    return result;
  }
  // A variable-size sink: the generated dimensions of every hit against the sizes the simulation
  // recorded, then the data in the record's layout (a sample-based hit's current elements at
  // their own rows and columns, zeros beyond) against the record.
  auto compareVariableSizeSink = [&](const std::vector<uint8_t> &written, const VariableSink &v,
                                     const engine::SinkRecord &record, const TesStruct *sinkRecord, CG::Type element,
                                     double tolerance, const std::vector<uint8_t> &generatedDims) {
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
  };
  std::map<std::string, engine::SinkRecord> records;
  for (engine::SinkRecord &r : ref.sinkRecords()) records[r.name] = std::move(r);
  // The tolerance at a block: the largest of the known differences of the deliverables upstream
  // of it (and of the block itself), with their reasons.
  auto toleranceAt = [&](const std::string &block, double &tolerance, std::string &reason) {
    std::set<std::string> from = upstreamDeliverables(model, connections, block);
    if (isDeliverable(block)) from.insert(blockOf.at(block)->deliverable);
    for (const std::string &d : from)
      if (const KnownDifference *k = findKnownDifference(options.knownDifferences, d)) {
        tolerance = std::max(tolerance, k->tolerance);
        reason += (reason.empty() ? "" : "; ") + d + ": " + k->reason;
      }
  };
  for (size_t i = 0; i < dataSinks; ++i) {
    const std::string block = session.sinkSignals().at(programSpec.sinks[i].name).first;
    double tolerance = 0;
    std::string reason;
    toleranceAt(block, tolerance, reason);
    const std::vector<uint8_t> written = readFile(dir / run[2 + programSpec.sources.size() + i]);
    const CG::Type element = programSpec.sinks[i].storage->type.elementType();
    SinkCheck c;
    if (auto v = variableSinks.find(block); v != variableSinks.end() && v->second.sink == i) {
      c = compareVariableSizeSink(written, v->second, records.at(block), ref.record(block), element, tolerance,
                                  v->second.generatedDims ? readFile(dir / run[2 + programSpec.sources.size() + v->second.dimsSink])
                                                          : std::vector<uint8_t>());
    } else {
      // After a flagged step of a block upstream with a known difference after that flag: the
      // hits before that step.
      int64_t fromStep = -1;
      std::string afterFlag;
      for (const std::string &up : upstreamBlocks(connections, block))
        if (auto f = flaggedAt.find(up); f != flaggedAt.end() && (fromStep < 0 || f->second < fromStep)) {
          fromStep = f->second;
          afterFlag = up + " (" + flagWatch.at(up)->deliverable + "): " + flagWatch.at(up)->reason;
        }
      const int task = programSpec.sinks[i].task;
      const int64_t period = task >= 0 ? periods[static_cast<size_t>(task)] : 0;
      const int64_t hitLimit = fromStep < 0 ? -1 : period > 0 ? (fromStep + period - 1) / period : 0;
      c = compareSink(written, records.at(block), ref.record(block), element, tolerance, nullptr, hitLimit);
      if (fromStep >= 0) {
        c.comparedSteps = fromStep;
        c.afterFlag = afterFlag;
      }
    }
    c.signal = programSpec.sinks[i].name;
    c.sink = block;
    c.reason = reason;
    result.checks.push_back(std::move(c));
  }
  // A sink fed by an output of no elements: the program writes nothing there, and the
  // simulation's record must hold nothing either.
  for (const auto &[block, port] : session.emptySinks()) {
    SinkCheck c;
    c.signal = c.sink = block;
    const auto r = records.find(block);
    const int64_t simulated = r == records.end() ? 0 : r->second.signal.numberOfElements();
    c.equal = c.bitExact = r != records.end() && simulated == 0;
    if (!c.equal) c.message = "the program records no values, the simulation " + std::to_string(simulated);
    result.checks.push_back(std::move(c));
  }
  // The files the simulation's audio devices wrote against the program's: the samples, their
  // shape and the sample rate.
  for (size_t i = 0; i < devices.size(); ++i) {
    if (devicesSimulated[i] == devicesBefore[i]) continue;  // read or left alone by the simulation
    SinkCheck c;
    c.device = true;
    c.sink = devices[i].block;
    c.signal = devices[i].path;
    toleranceAt(devices[i].block, c.tolerance, c.reason);
    const std::optional<std::vector<uint8_t>> written = fileBytes(devices[i].resolved);
    if (!devicesSimulated[i]) {
      c.message = "the simulation removed the file";
    } else if (!written) {
      c.message = "the program wrote no file";
    } else {
      const fs::path simulatedCopy = dir / ("simulated_device_" + std::to_string(i) + ".wav");
      writeFile(simulatedCopy, devicesSimulated[i]->data(), devicesSimulated[i]->size());
      try {
        int rateSim = 0, rateGen = 0;
        const engine::NumericArray sim = engine::readWav(simulatedCopy.string(), &rateSim);
        const engine::NumericArray gen = engine::readWav(devices[i].resolved, &rateGen);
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
      std::error_code ec;
      fs::remove(simulatedCopy, ec);
    }
    result.checks.push_back(std::move(c));
  }
  return result;
}

}  // namespace tools
