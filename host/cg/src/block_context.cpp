#include "cg/block_context.h"

#include <cctype>

#include <zeb.h>

#include "cg/errors.h"
#include "cg/logging.h"

namespace CG {

using namespace TypeFactory;

ModelCodeUnit::ModelCodeUnit(std::string modelName)
    : modelName_(std::move(modelName)), logging_(std::make_unique<LOGGING::LocationLoggingCtx>(*this)) {}

ModelCodeUnit::~ModelCodeUnit() = default;

Type BlockCodeContext::builtinType(int id) {
  switch (id) {
    case 0: return doubleType();
    case 1: return singleType();
    case 2: return intType(8, true);
    case 3: return intType(8, false);
    case 4: return intType(16, true);
    case 5: return intType(16, false);
    case 6: return intType(32, true);
    case 7: return intType(32, false);
    case 8: return boolType();
    default: return Type();
  }
}

Type ModelCodeUnit::elementType(int id, bool complex) const {
  Type t = BlockCodeContext::builtinType(id);
  if (!t) {
    if (fixptTypeOfId) t = fixptTypeOfId(id);
    if (!t) fail("data-type id " + std::to_string(id) + " has no code-generation type");
    if (t.isComplex()) t = t.base();
  }
  if (!complex) return t;
  if (t.isBool()) fail("complex boolean data");
  return complexType(t);
}

BlockCodeContext::BlockCodeContext(ModelCodeUnit &unit, const std::string &instanceName)
    : unit_(unit), name_(instanceName) {
  if (!isValidCIdentifier(instanceName)) fail("instance name '" + instanceName + "' is not a C identifier");
}

Type BlockCodeContext::typeOfId(int id, int64_t width, bool complex) const {
  Type e = unit_.elementType(id, complex);
  if (width < 1) fail("width " + std::to_string(width) + " of a code-generation type");
  return width == 1 ? e : matrixType(e, width);
}

Var *BlockCodeContext::storage(const std::string &role, int index, Type element, int64_t width,
                               const std::vector<double> &init, std::map<int, Var *> &cache,
                               const std::vector<uint8_t> &bytes, bool array) {
  auto it = cache.find(index);
  if (it != cache.end()) return it->second;
  // A signal or state of no elements (a block fed by an empty signal, say) has nothing to hold in
  // C, where an array has at least one element: the model is refused, not the generator.
  if (width == 0)
    throw zeb::HostError("dsphost:cg:zeroWidthStorage",
                         name_ + ": storage '" + role + "' has no elements, which generated code cannot hold", {name_, role});
  if (width < 1) fail("storage '" + role + "' of width " + std::to_string(width));
  Type t = width == 1 && !array ? element : matrixType(element, width);
  Var *v = ctx().newGlobal(ctx().uniqueGlobalName(name_ + "_" + role), t, width);
  if (!init.empty()) {
    const size_t per = element.isComplex() ? 2 : 1;
    if (init.size() != per * static_cast<size_t>(width))
      fail("initial value of '" + role + "' has " + std::to_string(init.size()) + " numbers, " +
           std::to_string(per * width) + " expected");
    v->arrayInit = init;
  }
  if (!bytes.empty()) {
    if (static_cast<int64_t>(bytes.size()) != width * element.storageBytes())
      fail("byte image of '" + role + "' has " + std::to_string(bytes.size()) + " bytes, " +
           std::to_string(width * element.storageBytes()) + " expected");
    v->arrayInit.clear();
    v->initBytes = bytes;
  }
  cache[index] = v;
  return v;
}

Var *BlockCodeContext::inputVar(int port) {
  if (port < 0 || port >= static_cast<int>(inputs.size())) fail("input port " + std::to_string(port) + " does not exist");
  const PortDesc &p = inputs[port];
  return storage("u" + std::to_string(port), port, unit_.elementType(p.dataTypeId, p.complex), p.width, {}, inVars_);
}

Var *BlockCodeContext::outputVar(int port) {
  if (port < 0 || port >= static_cast<int>(outputs.size())) fail("output port " + std::to_string(port) + " does not exist");
  const PortDesc &p = outputs[port];
  return storage("y" + std::to_string(port), port, unit_.elementType(p.dataTypeId, p.complex), p.width, {}, outVars_);
}

namespace {
std::string storageRole(const StorageDesc &d, const std::string &fallback) {
  return isValidCIdentifier(d.name) ? d.name : fallback;
}
}  // namespace

Var *BlockCodeContext::dworkVar(int index) {
  if (index < 0 || index >= static_cast<int>(dworks.size())) fail("work vector " + std::to_string(index) + " does not exist");
  const StorageDesc &d = dworks[index];
  return storage(storageRole(d, "dwork" + std::to_string(index)), index, unit_.elementType(d.dataTypeId, d.complex),
                 d.width, d.initialValue, dworkVars_, d.initialBytes);
}

Var *BlockCodeContext::paramVar(int index) {
  if (index < 0 || index >= static_cast<int>(params.size())) fail("run-time parameter " + std::to_string(index) + " does not exist");
  const StorageDesc &d = params[index];
  return storage(storageRole(d, "rtp" + std::to_string(index)), index, unit_.elementType(d.dataTypeId, d.complex),
                 d.width, d.initialValue, paramVars_, d.initialBytes);
}

Var *BlockCodeContext::inputDimsVar(int port) {
  if (port < 0 || port >= static_cast<int>(inputs.size())) fail("input port " + std::to_string(port) + " does not exist");
  const PortDesc &p = inputs[port];
  std::vector<double> dims;
  for (int64_t d : p.dims.empty() ? std::vector<int64_t>{p.width} : p.dims) dims.push_back(static_cast<double>(d));
  return storage("u" + std::to_string(port) + "_dims", port, targetIntType(), static_cast<int64_t>(dims.size()), dims, inDims_,
                 {}, true);
}

Var *BlockCodeContext::outputDimsVar(int port) {
  if (port < 0 || port >= static_cast<int>(outputs.size())) fail("output port " + std::to_string(port) + " does not exist");
  const PortDesc &p = outputs[port];
  std::vector<double> dims;
  for (int64_t d : p.dims.empty() ? std::vector<int64_t>{p.width} : p.dims) dims.push_back(static_cast<double>(d));
  return storage("y" + std::to_string(port) + "_dims", port, targetIntType(), static_cast<int64_t>(dims.size()), dims,
                 outDims_, {}, true);
}

void BlockCodeContext::bindInput(int port, Var *v) {
  if (port < 0 || port >= static_cast<int>(inputs.size())) fail("input port " + std::to_string(port) + " does not exist");
  if (!v) fail("input bound to no storage");
  const PortDesc &p = inputs[port];
  Type e = unit_.elementType(p.dataTypeId, p.complex);
  Type want = p.width == 1 ? e : matrixType(e, p.width);
  if (v->type != want && !(v->type.isMatrix() && v->type.base() == e && v->storageCount >= p.width))
    fail("input " + std::to_string(port) + " of '" + name_ + "' bound to storage of type " + v->type.describe());
  inVars_[port] = v;
}

int BlockCodeContext::findDWork(const std::string &name) const {
  for (size_t i = 0; i < dworks.size(); ++i)
    if (dworks[i].name == name) return static_cast<int>(i);
  return -1;
}

void BlockCodeContext::setDWorkInitialValue(int index, double value) {
  if (index < 0 || index >= static_cast<int>(dworks.size())) fail("work vector " + std::to_string(index) + " does not exist");
  StorageDesc &d = dworks[index];
  const size_t n = static_cast<size_t>(d.width) * (d.complex ? 2 : 1);
  d.initialValue.assign(n, 0.0);
  d.initialBytes.clear();
  for (size_t i = 0; i < n; i += d.complex ? 2 : 1) d.initialValue[i] = value;
  auto it = dworkVars_.find(index);
  if (it != dworkVars_.end()) {
    it->second->arrayInit = d.initialValue;
    it->second->initBytes.clear();
  }
}

Function *BlockCodeContext::openFunction(const std::string &role) {
  if (functions_.count(role)) fail("function '" + role + "' of '" + name_ + "' built twice");
  Function *f = ctx().newFunction(ctx().uniqueGlobalName(name_ + "_" + role), voidType());
  functions_[role] = f;
  return f;
}

Function *BlockCodeContext::function(const std::string &role) const {
  auto it = functions_.find(role);
  return it == functions_.end() ? nullptr : it->second;
}

void BlockCodeContext::discardFunctions() {
  for (const auto &[role, f] : functions_) ctx().removeFunction(f);
  functions_.clear();
}

std::string identifierFor(const std::string &path) {
  std::string id;
  for (unsigned char c : path) id += (std::isalnum(c) && c < 0x80) || c == '_' ? static_cast<char>(c) : '_';
  if (id.empty() || std::isdigit(static_cast<unsigned char>(id[0])) || !isValidCIdentifier(id)) id = "b_" + id;
  return id;
}

bool runBlockCodeGen(BlockCodeContext &ctx, const std::function<void()> &generate) {
  ctx.error.clear();
  try {
    generate();
    return true;
  } catch (const std::exception &e) {
    ctx.error = e.what();
  } catch (...) {
    ctx.error = "unknown failure in code generation";
  }
  ctx.discardFunctions();
  return false;
}

}  // namespace CG
