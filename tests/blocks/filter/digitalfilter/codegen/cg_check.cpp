#include "cg_check.h"

#include <cg/model_session.h>
#include <cg/program.h>
#include <engine/diagnostic.h>
#include <engine/model.h>

#include <cstring>
#include <exception>
#include <set>
#include <sstream>

namespace dfcg {

namespace {

engine::SimulationOptions options() {
  engine::SimulationOptions o;
  o.deliverableFolder = TESSARYN_TEST_DELIVERABLE_DIR;
  return o;
}

// Rows per step and columns of a record of `steps` hits: (hits * rows, cols) or (hits, width).
std::pair<int64_t, int64_t> frameShape(const engine::SinkRecord &r, int64_t steps) {
  const auto &s = r.signal.shape;
  int64_t rows = s.empty() ? 1 : s[0];
  int64_t cols = 1;
  for (size_t i = 1; i < s.size(); ++i) cols *= s[i];
  return {steps > 0 ? rows / steps : rows, cols};
}

// Column-major record of all steps <-> one column-major frame per step.
std::vector<uint8_t> recordToFrames(const engine::SinkRecord &r, int64_t steps) {
  const auto [rows, cols] = frameShape(r, steps);
  const size_t eb = r.signal.bytesPerElement();
  std::vector<uint8_t> out(r.signal.data.size());
  for (int64_t k = 0; k < steps; ++k)
    for (int64_t c = 0; c < cols; ++c)
      for (int64_t i = 0; i < rows; ++i)
        std::memcpy(out.data() + ((k * cols + c) * rows + i) * eb,
                    r.signal.data.data() + (c * steps * rows + k * rows + i) * eb, eb);
  return out;
}

std::vector<uint8_t> framesToRecord(const std::vector<uint8_t> &frames, const engine::SinkRecord &r, int64_t steps) {
  const auto [rows, cols] = frameShape(r, steps);
  const size_t eb = r.signal.bytesPerElement();
  if (frames.size() != r.signal.data.size()) return frames;
  std::vector<uint8_t> out(frames.size());
  for (int64_t k = 0; k < steps; ++k)
    for (int64_t c = 0; c < cols; ++c)
      for (int64_t i = 0; i < rows; ++i)
        std::memcpy(out.data() + (c * steps * rows + k * rows + i) * eb,
                    frames.data() + ((k * cols + c) * rows + i) * eb, eb);
  return out;
}

std::string captureName(const std::string &block, int port) { return "cap_" + block + "_" + std::to_string(port); }

// The model with a recording sink on every source output.
engine::Model modelWithCaptures(const std::string &json) {
  engine::Model model = engine::parseModel(json, ".", "m");
  std::vector<engine::ModelLine> extra;
  std::map<std::pair<std::string, int>, bool> captured;
  std::vector<engine::ModelBlock> sinks;
  for (const engine::ModelBlock &b : model.blocks)
    if (b.kind == engine::BlockKind::ConstantSource || b.kind == engine::BlockKind::FileSource)
      for (const engine::ModelLine &l : model.lines)
        if (l.from.block == b.name && !captured[{b.name, l.from.port}]) {
          captured[{b.name, l.from.port}] = true;
          engine::ModelBlock sink;
          sink.name = captureName(b.name, l.from.port);
          sink.kind = engine::BlockKind::Sink;
          extra.push_back({l.from, {sink.name, 0}});
          sinks.push_back(std::move(sink));
        }
  for (auto &b : sinks) model.blocks.push_back(std::move(b));
  model.lines.insert(model.lines.end(), extra.begin(), extra.end());
  return model;
}

}  // namespace

CheckRun runModelBothWays(const std::string &json) {
  CheckRun out;
  try {
    engine::Simulation sim(modelWithCaptures(json), options());
    sim.run();
    const int64_t steps = sim.totalSteps();
    std::map<std::string, engine::SinkRecord> records;
    for (const engine::SinkRecord &r : sim.sinkRecords()) records[r.name] = r;

    engine::Simulation gen(modelWithCaptures(json), options());
    gen.compile();
    gen.start();
    std::vector<CG::ModelLine> lines;
    for (const auto &c : gen.connections()) lines.push_back({c.fromBlock, c.fromPort, c.toBlock, c.toPort});
    std::set<std::string> hostBlocks;
    for (const engine::ModelBlock &b : modelWithCaptures(json).blocks)
      if (b.kind != engine::BlockKind::Deliverable) hostBlocks.insert(b.name);
    CG::ModelCodeGenSession session("m", lines, [&](const std::string &b) -> TesStruct_tag * {
      return hostBlocks.count(b) ? nullptr : gen.record(b);
    });
    gen.generateCode([&](TesStruct_tag *S, const std::string &b) { return session.handleFor(S, b); });
    CG::ProgramSpec programSpec = session.program(gen.executionOrder());
    gen.terminate();
    std::map<std::string, std::vector<uint8_t>> sources;
    for (const auto &[name, where] : session.sourceSignals())
      sources[name] = recordToFrames(records.at(captureName(where.first, where.second)), steps);
    CG::ProgramRun run = CG::compileAndRunProgram(session.unit(), programSpec, sources, steps);
    out.program = run.source;
    if (!run.compiled || !run.ran) {
      out.failure = "generated program: " + run.diagnostics;
      return out;
    }
    for (const auto &[name, where] : session.sinkSignals()) {
      if (name.rfind("cap_", 0) == 0) continue;
      SinkResult s;
      s.simulated = records.at(where.first);
      s.generated = framesToRecord(run.sinks[name], s.simulated, steps);
      out.sinks[where.first] = s;
    }
    out.ok = true;
  } catch (const engine::EngineError &e) {
    out.failure = std::string("engine: ") + e.what();
  } catch (const std::exception &e) {
    out.failure = e.what();
  }
  return out;
}

std::string compareSink(const SinkResult &r, double tolerance) {
  using namespace CG::TypeFactory;
  const engine::NumericArray &a = r.simulated.signal;
  CG::Type part;
  switch (a.type) {
    case engine::ElementType::Float64: part = doubleType(); break;
    case engine::ElementType::Float32: part = singleType(); break;
    default: part = intType(static_cast<int>(engine::elementSize(a.type)) * 8, true); break;
  }
  const CG::Type t = a.complex ? complexType(part) : part;
  const CG::SignalComparison c = CG::compareSignals(r.generated, a.data, t, tolerance);
  if (c.equal) return "";
  std::ostringstream m;
  m << c.message;
  if (c.firstMismatch >= 0) {
    const int64_t i = c.firstMismatch;
    m << ": generated " << (a.complex ? "(re) " : "");
    engine::NumericArray g = a;
    g.data = r.generated;
    m << g.valueAt(i) << " simulated " << a.valueAt(i);
    if (a.complex) m << " (im) " << g.valueAt(i, true) << " / " << a.valueAt(i, true);
  }
  return m.str();
}

std::vector<std::string> filterDialog(std::vector<std::pair<int, std::string>> changes) {
  static const char *const defaults[] = {
      "1", "1", "0", "0", "0", "[1]", "[1]", "[0.5]", "[[1],[0],[0],[0],[0]]", "[1,1]", "0", "0", "0",
      "1", "1", "16", "15", "15", "15", "1", "16", "15", "1", "16", "16", "15", "16", "15", "1", "16",
      "15", "15", "15", "15", "0", "16", "15", "0", "32", "30", "0", "32", "30", "0", "16", "15", "0",
      "16", "15", "3", "1"};
  std::vector<std::string> p(std::begin(defaults), std::end(defaults));
  for (auto &[index, value] : changes) p[index] = value;
  return p;
}

std::string filterModel(const std::vector<std::string> &dialog, const std::string &inputSource,
                        const std::vector<std::string> &coefficientSources, int steps) {
  std::ostringstream m;
  m << R"({"steps": )" << steps << R"(, "blocks": [)" << "\n";
  m << R"({"name": "u", )" << inputSource << "},\n";
  const char *names[] = {"b", "a"};
  for (size_t i = 0; i < coefficientSources.size(); ++i)
    m << R"({"name": ")" << names[i] << R"(", )" << coefficientSources[i] << "},\n";
  m << R"({"name": "f", "deliverable": "blk_digitalfilter", "parameters": [)";
  for (size_t i = 0; i < dialog.size(); ++i) m << (i ? ", " : "") << dialog[i];
  m << "]},\n" << R"({"name": "y", "sink": "npy"}], "lines": [{"from": "u", "to": "f"}, )";
  for (size_t i = 0; i < coefficientSources.size(); ++i)
    m << R"({"from": ")" << names[i] << R"(", "to": "f:)" << i + 2 << R"("}, )";
  m << R"({"from": "f", "to": "y"}]})";
  return m.str();
}

}  // namespace dfcg
