#include "cg/dspcg.h"

#include <algorithm>

#include "cg/errors.h"
#include "cg/logging.h"

namespace DSPCG {

using namespace CG;
using namespace CG::TypeFactory;

namespace {
BlockCodeContext *blockOf(void *p) {
  if (!p) fail("code-generation context without a block handle");
  return static_cast<BlockCodeContext *>(p);
}
}  // namespace

CoreCtx::CoreCtx(void *block, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow, Type defaultAccumType,
                 Type defaultProdType)
    : VELCG::ControlPortVELCGCtx(block, rounding, overflow),
      ConstructionFacade(&blockOf(block)->ctx(), nullptr, rounding, overflow) {
  setDefaultAccumType(defaultAccumType);
  setDefaultProdType(defaultProdType);
}

CoreCtx::~CoreCtx() = default;

void CoreCtx::declareKnob(const std::string &name) {
  if (std::find(knobs_.begin(), knobs_.end(), name) != knobs_.end())
    client_assertion_failed("CoreCtx", __LINE__, cg_assert_msgf_helper("In %s: %s", "declareKnob", "knob already declared").c_str());
  knobs_.push_back(name);
}

NumRef CoreCtx::getInputNumRef(int port) { return NumRef(ref(block_->inputVar(port)), this); }
IdxRef CoreCtx::getInputIdxRef(int port) { return IdxRef(ref(block_->inputVar(port)), this); }
NumRef CoreCtx::getOutputNumRef(int port) { return NumRef(ref(block_->outputVar(port)), this); }
IdxRef CoreCtx::getOutputIdxRef(int port) { return IdxRef(ref(block_->outputVar(port)), this); }
NumRef CoreCtx::getParamNumRef(int index) { return NumRef(ref(block_->paramVar(index)), this); }
IdxRef CoreCtx::getParamIdxRef(int index) { return IdxRef(ref(block_->paramVar(index)), this); }
NumRef CoreCtx::getDWorkNumRef(int index) { return NumRef(ref(block_->dworkVar(index)), this); }
IdxRef CoreCtx::getDWorkIdxRef(int index) { return IdxRef(ref(block_->dworkVar(index)), this); }

IdxRef CoreCtx::getInputDimSizeIdxRef(int port, int dim) {
  return IdxRef(element(ref(block_->inputDimsVar(port)), intConst(dim)), this);
}
IdxRef CoreCtx::getOutputDimSizeIdxRef(int port, int dim) {
  return IdxRef(element(ref(block_->outputDimsVar(port)), intConst(dim)), this);
}

void CoreCtx::startCodeForTID(int tid, const char *file, int line) {
  setSource(file, line);
  beginTaskSection(tid);
}
void CoreCtx::endCodeForTID(int tid) { endTaskSection(tid); }

IdxVal CoreCtx::isSpecialSampleHitIdxVal(int taskA, int taskB) {
  return IdxVal(VELCG::ControlPortVELCGCtx::isSpecialSampleHit(taskA, taskB), this);
}

GenericVal CoreCtx::callCRLReplacement(const std::string &, const std::vector<GenericVal> &) { return GenericVal(); }

LOGGING::LocationLoggingCtx *CoreCtx::getLocLogCtx() {
  return block_->unit().forAcceleratedSimulation ? nullptr : &block_->unit().logging();
}

// ------------------------------------------------------------------ library functions

LibGenerator::LibGenerator(ConstructionFacade &caller)
    : ConstructionFacade(caller.irCtx(), nullptr, caller.roundingMode(), caller.overflowMode()), callerBuilder_(&caller) {}

LibGenerator::LibGenerator(Function *callerFcn)
    : ConstructionFacade(callerFcn ? callerFcn->owner : nullptr, nullptr, 3, 0) {}

LibGenerator::~LibGenerator() = default;

void LibGenerator::setFcnName(const std::string &name) {
  if (!isValidCIdentifier(name)) fail("library function name '" + name + "' is not a C identifier");
  name_ = name;
}

void LibGenerator::setInput(Type t, const std::string &name) { setInput(t, name, false); }
void LibGenerator::setInput(Type t, const std::string &name, bool readOnly) {
  if (!t || t.isVoid()) fail("input '" + name + "' of null or void type");
  if (readOnly && (t.isPointer() || t.isMatrix())) t = SimpleConstructionFacade::readOnlyT(t);
  else if (t.isMatrix()) t = pointerType(t.elementType());
  inputs_.push_back({t, name, readOnly});
}
void LibGenerator::setOutput(Type t, const std::string &name) {
  if (!outputs_.empty()) fail("library function '" + name_ + "' with more than one output");
  if (!t || t.isVoid() || t.isMatrix()) fail("output '" + name + "' of type " + t.describe());
  outputs_.push_back({t, name, false});
}

Type LibGenerator::getInputType(int i) const {
  if (i < 0 || i >= getNumInputs()) fail("input " + std::to_string(i) + " of '" + name_ + "' does not exist");
  return inputs_[i].type;
}
std::string LibGenerator::getInputName(int i) const {
  getInputType(i);
  return inputs_[i].name;
}
bool LibGenerator::getInputIsReadOnly(int i) const {
  getInputType(i);
  return inputs_[i].readOnly;
}
Type LibGenerator::getOutputType(int i) const {
  if (i < 0 || i >= getNumOutputs()) fail("output " + std::to_string(i) + " of '" + name_ + "' does not exist");
  return outputs_[i].type;
}
std::string LibGenerator::getOutputName(int i) const {
  getOutputType(i);
  return outputs_[i].name;
}

std::string LibGenerator::signature() const {
  std::string s = "(";
  for (const Arg &a : inputs_) s += a.type.describe() + ",";
  s += ")->";
  s += outputs_.empty() ? "void" : outputs_[0].type.describe();
  return s;
}

Function *LibGenerator::findOrCreateFcn() {
  const std::string name = fcnName();
  if (name.empty()) fail("library function without a name");
  Ctx *c = irCtx();
  if (Function *f = c->findFunction(name)) {
    if (f->kind != FcnKind::Defined || f->params.size() != inputs_.size())
      fail("library function '" + name + "' registered with another signature");
    for (size_t i = 0; i < inputs_.size(); ++i)
      if (f->params[i]->type != inputs_[i].type) fail("library function '" + name + "' registered with another signature");
    if (f->ret != (outputs_.empty() ? voidType() : outputs_[0].type))
      fail("library function '" + name + "' registered with another result");
    return f;
  }
  Function *f = c->newFunction(name, outputs_.empty() ? voidType() : outputs_[0].type);
  for (const Arg &a : inputs_) f->params.push_back(c->newVar(a.name, a.type, VarKind::Param, f));
  InsertPoint saved = saveInsertPoint();
  setFunction(f);
  result_ = nullptr;
  if (!outputs_.empty()) result_ = declareLocal(outputs_[0].name, outputs_[0].type, nullptr);
  try {
    generate();
  } catch (...) {
    c->removeFunction(f);
    restoreInsertPoint(saved);
    throw;
  }
  if (hasOpenScopes()) {
    c->removeFunction(f);
    restoreInsertPoint(saved);
    fail("loop or conditional left open in library function '" + name + "'");
  }
  if (result_) Builder::append(returnStmt(ref(result_)));
  restoreInsertPoint(saved);
  return f;
}

GenericVal LibGenerator::callOutline(const std::vector<GenericVal> &args) {
  Function *f = findOrCreateFcn();
  Builder *b = callerBuilder_ ? callerBuilder_ : this;
  std::vector<Node *> n;
  for (const GenericVal &a : args) n.push_back(a.node());
  return GenericVal(b->call(f, n), b);
}
NumVal LibGenerator::callOutlineNumVal(const std::vector<GenericVal> &args) {
  GenericVal g = callOutline(args);
  return NumVal(g.node(), g.builder());
}
IdxVal LibGenerator::callOutlineIdxVal(const std::vector<GenericVal> &args) {
  GenericVal g = callOutline(args);
  return IdxVal(g.node(), g.builder());
}

NumRef LibGenerator::getInputNumRef(int i) {
  if (!function()) fail("argument access outside generate()");
  getInputType(i);
  return NumRef(ref(function()->params[i]), this);
}
IdxRef LibGenerator::getInputIdxRef(int i) {
  if (!function()) fail("argument access outside generate()");
  getInputType(i);
  return IdxRef(ref(function()->params[i]), this);
}
NumRef LibGenerator::getOutputNumRef(int i) {
  getOutputType(i);
  if (!result_) fail("output access outside generate()");
  return NumRef(ref(result_), this);
}
IdxRef LibGenerator::getOutputIdxRef(int i) {
  getOutputType(i);
  if (!result_) fail("output access outside generate()");
  return IdxRef(ref(result_), this);
}

std::string LibGenerator::mathModeString() const {
  return "_" + FixptConstructionFacade::roundingModeShortName(roundingMode()) + "_" +
         FixptConstructionFacade::overflowModeShortName(overflowMode());
}

std::string LibGenerator::getRegisteredUtilityName(const std::string &candidate) {
  if (!isValidCIdentifier(candidate)) fail("utility name '" + candidate + "' is not a C identifier");
  Ctx *c = irCtx();
  const std::string key = candidate + "|" + signature();
  auto it = c->utilityNames.find(key);
  if (it != c->utilityNames.end()) return it->second;
  std::string name = candidate;
  bool used = false;
  for (const auto &[k, v] : c->utilityNames)
    if (v == candidate) used = true;
  if (used || c->nameTaken(candidate)) {
    do {
      name = candidate + "_" + std::to_string(++c->utilityCounters[candidate]);
    } while (c->nameTaken(name));
  }
  c->utilityNames[key] = name;
  return name;
}

void LibGenerator::declareKnob(const std::string &name) {
  if (std::find(knobs_.begin(), knobs_.end(), name) != knobs_.end())
    client_assertion_failed("LibGenerator", __LINE__, cg_assert_msgf_helper("In %s: %s", "declareKnob", "knob already declared").c_str());
  knobs_.push_back(name);
}

}  // namespace DSPCG
