// Port propagation to a fixed point: frame data, dimensions, dimensions modes, data types and
// complexity are proposed one port at a time, forward from sources and backward from
// destinations, until a pass changes nothing; then the blocks' default methods, then the
// engine's defaults (scalar, double, real, sample based, fixed size) for what stays unset.
#include "simulation_impl.h"

#include <engine/message_catalog.h>
#include <zeb.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

namespace engine {
namespace {

bool dimsSet(const TesPort &p) { return p.width != tes::kDynamicSize && p.numDims >= 1; }

DimsInfo dimsOf(const TesPort &p, int (&storage)[tes::kMaxDims]) {
  DimsInfo info = tqGetDefaultDimsInfo();
  const int n = std::clamp(p.numDims, 0, tes::kMaxDims);
  for (int i = 0; i < n; ++i) storage[i] = p.dims[i];
  info.width = p.width;
  info.numDims = n;
  info.dims = storage;
  return info;
}

// A signature of every port attribute: equal signatures mean a pass made no progress.
std::vector<long long> signature(const std::vector<BlockInstance> &blocks) {
  std::vector<long long> s;
  for (const auto &b : blocks) {
    const TesStruct *S = b.record.get();
    for (int dir = 0; dir < 2; ++dir)
      for (size_t i = 0; i < (dir ? S->outputs.size() : S->inputs.size()); ++i) {
        const TesPort &p = dir ? S->outputs[i] : S->inputs[i];
        s.insert(s.end(), {p.width, p.numDims, p.dataType, p.complexity, static_cast<long long>(p.attributes)});
        for (int d = 0; d < std::clamp(p.numDims, 0, tes::kMaxDims); ++d) s.push_back(p.dims[d]);
      }
  }
  return s;
}

struct DefaultPort {
  TesPort port;
  DefaultPort() {
    port.width = 1;
    port.numDims = 1;
    port.dims[0] = 1;
  }
};

// Port attributes as the mismatch report names them.
std::string dimsText(const TesPort &x) {
  std::string s;
  for (int d = 0; d < std::clamp(x.numDims, 0, tes::kMaxDims); ++d) s += (d ? "x" : "") + std::to_string(x.dims[d]);
  return s.empty() ? "unset" : s;
}

std::string dataTypeText(const TesStruct *S, int id) {
  if (id == tes::kTypeInherited) return "unset";
  const char *name = tqGetDataTypeName(S, id);
  return name ? name : "unknown (id " + std::to_string(id) + ")";
}

std::string complexityText(int c) { return c == 1 ? "complex" : c == 0 ? "real" : "unset"; }

std::string frameText(int f) { return f == 1 ? "frame based" : f == 0 ? "sample based" : "unset"; }

}  // namespace

// --- proposals to one port ---------------------------------------------------------------------

namespace {

struct Proposer {
  Simulation::Impl &sim;
  BlockInstance &b;
  TesStruct *S;

  void inputFrame(int p, int frame) {
    if (tqGetInputPortFrameData(S, p) != -1) return;
    if (sim.hasMethod(b, 128)) {
      sim.send(b, 128, {p, frame});
      return;
    }
    tqSetInputPortFrameData(S, p, frame);
    if (p == 0 && !S->outputs.empty() && tqGetOutputPortFrameData(S, 0) == -1) tqSetOutputPortFrameData(S, 0, frame);
  }
  void inputDims(int p, const TesPort &from) {
    if (dimsSet(S->inputs[p])) return;
    int storage[tes::kMaxDims];
    DimsInfo info = dimsOf(from, storage);
    if (sim.hasMethod(b, 126))
      sim.send(b, 126, {p, 0, &info});
    else if (sim.hasMethod(b, 115))
      sim.send(b, 115, {p, from.width});
    else if (!tes::defaultInputDimsSetter(S, p, &info))
      sim.fail(&b, "dimsRefused", {"input " + std::to_string(p + 1)});
    sim.raiseStatus(b);
  }
  void outputDims(int q, const TesPort &from) {
    if (dimsSet(S->outputs[q])) return;
    int storage[tes::kMaxDims];
    DimsInfo info = dimsOf(from, storage);
    if (sim.hasMethod(b, 127))
      sim.send(b, 127, {q, 0, &info});
    else if (sim.hasMethod(b, 116))
      sim.send(b, 116, {q, from.width});
    else
      tes::defaultOutputDimsSetter(S, q, &info);
    sim.raiseStatus(b);
  }
  void inputMode(int p, int mode) {
    if (tqGetInputPortDimensionsMode(S, p) != -1) return;
    tes::proposeInputDimensionsMode(S, p, mode);
    sim.raiseStatus(b);
  }
  void inputType(int p, int id) {
    if (S->inputs[p].dataType != tes::kTypeInherited) return;
    if (sim.hasMethod(b, 113))
      sim.send(b, 113, {p, id});
    else
      tqSetInputPortDataType(S, p, id);
  }
  void outputType(int q, int id) {
    if (S->outputs[q].dataType != tes::kTypeInherited) return;
    if (sim.hasMethod(b, 114))
      sim.send(b, 114, {q, id});
    else
      tqSetOutputPortDataType(S, q, id);
  }
  void inputComplexity(int p, int c) {
    if (S->inputs[p].complexity != -1) return;
    if (sim.hasMethod(b, 120))
      sim.send(b, 120, {p, c});
    else
      tqSetInputPortComplexSignal(S, p, c);
  }
  void outputComplexity(int q, int c) {
    if (S->outputs[q].complexity != -1) return;
    if (sim.hasMethod(b, 121))
      sim.send(b, 121, {q, c});
    else
      tqSetOutputPortComplexSignal(S, q, c);
  }
};

// The engine's default type for an output the block left unset. The block refusing it means
// its settings give that output no type and the default does not fit what it fixed elsewhere;
// the refusal alone would speak of a port the user did not change, so the engine says so.
// The default reaches an output directly, or back from the input it feeds when that input took
// the default first.
void defaultOutputType(BlockInstance &b, Proposer &prop, int q) {
  if (b.record->outputs[q].dataType != tes::kTypeInherited) return;
  try {
    prop.outputType(q, tes::kTypeDouble);
  } catch (const EngineError &e) {
    const Diagnostic &refusal = e.diagnostic();
    const std::string reason = refusal.id.empty() ? refusal.text : refusal.id + ": " + refusal.text;
    throw engineError(b.path, "dsphost:engine:defaultTypeConflict",
                      {b.path, "output " + std::to_string(q + 1), "double", reason});
  }
}

}  // namespace

void Simulation::Impl::propagate() {
  std::mt19937 rng(options.permutationSeed);
  std::vector<int> visit(blocks.size());
  std::iota(visit.begin(), visit.end(), 0);
  auto shuffled = [&](size_t n) {
    std::vector<int> v(n);
    std::iota(v.begin(), v.end(), 0);
    if (options.permutePropagation) std::shuffle(v.begin(), v.end(), rng);
    return v;
  };

  // Inputs whose type is the engine's default rather than a source's.
  std::set<std::pair<int, int>> defaultTyped;

  // One pass of forward and backward proposals over every line.
  auto pass = [&](int passIndex) {
    if (options.permutePropagation) std::shuffle(visit.begin(), visit.end(), rng);
    for (int bi : visit) {
      BlockInstance &b = blocks[bi];
      TesStruct *S = b.record.get();
      if (hasMethod(b, 142)) send(b, 142, {passIndex});
      Proposer prop{*this, b, S};
      for (int p : shuffled(S->inputs.size())) {
        const PortLink src = b.inputs[p];
        if (src.block < 0) continue;
        TesStruct *O = blocks[src.block].record.get();
        const int q = src.port;
        if (tqGetOutputPortFrameData(O, q) != -1) prop.inputFrame(p, tqGetOutputPortFrameData(O, q));
        if (dimsSet(O->outputs[q])) prop.inputDims(p, O->outputs[q]);
        if (tqGetOutputPortDimensionsMode(O, q) != -1) prop.inputMode(p, tqGetOutputPortDimensionsMode(O, q));
        if (O->outputs[q].dataType != tes::kTypeInherited) prop.inputType(p, O->outputs[q].dataType);
        if (O->outputs[q].complexity != -1) prop.inputComplexity(p, O->outputs[q].complexity);
      }
      for (int q : shuffled(S->outputs.size()))
        for (const PortLink &dst : b.outputs[q]) {
          TesStruct *D = blocks[dst.block].record.get();
          const TesPort &in = D->inputs[dst.port];
          if (dimsSet(in)) prop.outputDims(q, in);
          if (in.dataType != tes::kTypeInherited) {
            if (defaultTyped.count({dst.block, dst.port}))
              defaultOutputType(b, prop, q);
            else
              prop.outputType(q, in.dataType);
          }
          if (in.complexity != -1) prop.outputComplexity(q, in.complexity);
        }
    }
  };

  auto unsetPorts = [&](BlockInstance &b, bool &dims, bool &types, bool &cplx) {
    const TesStruct *S = b.record.get();
    dims = types = cplx = false;
    for (const auto *ports : {&S->inputs, &S->outputs})
      for (const TesPort &p : *ports) {
        dims |= !dimsSet(p);
        types |= p.dataType == tes::kTypeInherited;
        cplx |= p.complexity == -1;
      }
  };

  const DefaultPort engineDefault;
  int passIndex = 0;
  for (int round = 0; round < 1000; ++round) {
    // Passes until nothing changes.
    for (;;) {
      const auto before = signature(blocks);
      pass(passIndex++);
      if (signature(blocks) == before) break;
      if (passIndex > 100000) fail(nullptr, "propagationDiverges", {model.name});
    }
    auto before = signature(blocks);
    // The blocks' default methods for what stays unset.
    for (int bi : visit) {
      BlockInstance &b = blocks[bi];
      bool dims, types, cplx;
      unsetPorts(b, dims, types, cplx);
      if (dims && hasMethod(b, 131)) send(b, 131);
      if (types && hasMethod(b, 132)) send(b, 132);
      if (cplx && hasMethod(b, 133)) send(b, 133);
    }
    if (signature(blocks) != before) continue;
    // The engine's defaults, proposed to unset inputs first, then to unset outputs.
    for (int bi : visit) {
      BlockInstance &b = blocks[bi];
      TesStruct *S = b.record.get();
      Proposer prop{*this, b, S};
      for (int p = 0; p < static_cast<int>(S->inputs.size()); ++p) {
        prop.inputFrame(p, 0);
        prop.inputDims(p, engineDefault.port);
        // A connected input takes its source's dimensions mode, which the source may settle only
        // now (a block whose output mode follows its own unconnected input).
        if (b.inputs[p].block < 0) prop.inputMode(p, 0);
        if (S->inputs[p].dataType == tes::kTypeInherited) {
          prop.inputType(p, tes::kTypeDouble);
          if (S->inputs[p].dataType == tes::kTypeDouble) defaultTyped.insert({bi, p});
        }
        prop.inputComplexity(p, 0);
      }
    }
    if (signature(blocks) != before) continue;
    for (int bi : visit) {
      BlockInstance &b = blocks[bi];
      TesStruct *S = b.record.get();
      Proposer prop{*this, b, S};
      for (int q = 0; q < static_cast<int>(S->outputs.size()); ++q) {
        if (tqGetOutputPortFrameData(S, q) == -1) tqSetOutputPortFrameData(S, q, 0);
        if (tqGetOutputPortDimensionsMode(S, q) == -1) tqSetOutputPortDimensionsMode(S, q, 0);
        prop.outputDims(q, engineDefault.port);
        defaultOutputType(b, prop, q);
        prop.outputComplexity(q, 0);
      }
    }
    if (signature(blocks) == before) break;
  }

  // Whatever is still unset was refused by its block.
  for (BlockInstance &b : blocks) {
    TesStruct *S = b.record.get();
    for (int dir = 0; dir < 2; ++dir)
      for (size_t i = 0; i < (dir ? S->outputs.size() : S->inputs.size()); ++i) {
        const TesPort &p = dir ? S->outputs[i] : S->inputs[i];
        const std::string port = std::string(dir ? "output " : "input ") + std::to_string(i + 1);
        if (!dimsSet(p)) fail(&b, "portUnresolved", {port, "dimensions"});
        if (p.dataType == tes::kTypeInherited) fail(&b, "portUnresolved", {port, "data type"});
        if (p.complexity == -1) fail(&b, "portUnresolved", {port, "complexity"});
        if (!dir && tqGetInputPortFrameData(S, static_cast<int>(i)) == -1) tqSetInputPortFrameData(S, static_cast<int>(i), 0);
        if (!dir && tqGetInputPortDimensionsMode(S, static_cast<int>(i)) == -1)
          tqSetInputPortDimensionsMode(S, static_cast<int>(i), 0);
      }
  }
}

namespace {

// An input that no line reaches reads the zero buffer the engine gives it (blocks rely on that
// and on its port being marked unconnected), which is seldom what the model means: say so.
void warnUnconnectedInput(const BlockInstance &b, size_t port) {
  const std::string id = "dsphost:engine:inputNotConnected";
  const std::string text =
      "block '" + b.path + "': " + id + ": " + MessageCatalog::host().format(id, {b.path, std::to_string(port + 1)});
  zebWarnMsgIdAndTxt(id.c_str(), text.c_str());
}

}  // namespace

void Simulation::Impl::checkConnections() {
  for (BlockInstance &b : blocks) {
    const TesStruct *S = b.record.get();
    for (size_t p = 0; p < b.inputs.size(); ++p) {
      const PortLink src = b.inputs[p];
      if (src.block < 0) {
        warnUnconnectedInput(b, p);
        continue;
      }
      const TesStruct *O = blocks[src.block].record.get();
      const TesPort &in = S->inputs[p];
      const TesPort &out = O->outputs[src.port];
      const std::string what = "input " + std::to_string(p + 1);
      const std::string from = blocks[src.block].path + " output " + std::to_string(src.port + 1);

      // A 1-D port and a 2-D vector of the same width agree; otherwise dimensions must match.
      bool dimsAgree = tes::portElementCount(in) == tes::portElementCount(out);
      if (dimsAgree && in.numDims >= 2 && out.numDims >= 2)
        dimsAgree = in.numDims == out.numDims && std::equal(in.dims.begin(), in.dims.begin() + in.numDims, out.dims.begin());
      if (!dimsAgree) fail(&b, "portMismatch", {what, from, "dimensions", dimsText(in), dimsText(out)});
      if (in.dataType != out.dataType)
        fail(&b, "portMismatch", {what, from, "data type", dataTypeText(S, in.dataType), dataTypeText(O, out.dataType)});
      if (in.complexity != out.complexity)
        fail(&b, "portMismatch", {what, from, "complexity", complexityText(in.complexity), complexityText(out.complexity)});
      // A port whose block fixed its dimensions mode at 0 takes no variable-size signal: its
      // block would read every frame as the largest one.
      if (tqGetOutputPortDimensionsMode(O, src.port) == 1 && tqGetInputPortDimensionsMode(S, static_cast<int>(p)) == 0)
        fail(&b, "variableSizeNotAccepted", {what, from});
      const int fi = tqGetInputPortFrameData(S, static_cast<int>(p));
      const int fo = tqGetOutputPortFrameData(O, src.port);
      if (fi != fo && fo != -1)
        fail(&b, "portMismatch", {what, from, "frame data", frameText(fi), frameText(fo)});
    }
  }
}

}  // namespace engine
