#include "cg/velcg.h"

#include <algorithm>

#include "cg/errors.h"
#include "cg/intrinsics.h"

namespace CG {

namespace {
constexpr int kVarObjectMark = -3;
}

Type NodeType(const Node *n) { return n ? n->type : Type(); }

int nodeCode(const Node *n) {
  if (!n) return 0;
  if (n->legacyCode > 0) return n->legacyCode;
  switch (n->op) {
    case Op::Add: return VELCG::kAdd;
    case Op::Sub: return VELCG::kSub;
    case Op::Mul: return VELCG::kMul;
    case Op::MakeComplex: return VELCG::kComplexJoin;
    case Op::Ne: return VELCG::kNotEqual;
    case Op::Convert:
    case Op::Cast: return VELCG::kConvert;
    case Op::Re: return VELCG::kReal;
    case Op::Im: return VELCG::kImag;
    case Op::VarRef: return VELCG::kValue;
    case Op::Not: return VELCG::kLogicalNot;
    case Op::Element: return VELCG::kElement;
    case Op::Wrapper: return VELCG::kWrapper;
    default: return 0;
  }
}

int objectKind(const Node *n) {
  if (!n) return 0;
  if (n->op == Op::VarRef && n->legacyCode == kVarObjectMark) return VELCG::kVariableObject;
  return n->type && !n->type.isVoid() ? VELCG::kExpressionObject : 0;
}

bool cg_obj_is_var(const Node *n) { return objectKind(n) == VELCG::kVariableObject; }
Var *cg_var(const Node *n) { return n && n->op == Op::VarRef ? n->var : nullptr; }
Node *outData(const Node *n, int i) { return n && i == 0 ? n->parent : nullptr; }
int outDataDstIndex(const Node *n) { return n ? n->parentIndex : -1; }
void setOutData(Node *n, int i, Node *consumer) {
  if (!n || i != 0) fail("setOutData on a null node or an output other than 0");
  n->parent = consumer;
  if (!consumer) n->parentIndex = -1;
}
void setInData(Node *n, int i, Node *input) { Ctx::setInput(n, i, input); }
void setInDataClassic(Node *n, int i, Node *input) {
  if (!n || n->op != Op::Call) fail("classic input of a node that is not a call");
  if (i < 1) fail("classic input 0 is the called function");
  Ctx::setInput(n, i - 1, input);
}
bool CallExprIsa(const Node *n) { return n && n->op == Op::Call; }

Node *cg_expr_clone_expression(Ctx *ctx, const Node *n) {
  if (!n) return nullptr;
  std::vector<Node *> in;
  for (const Node *i : n->in) in.push_back(cg_expr_clone_expression(ctx, i));
  Node *c = ctx->newNode(n->op, n->type, in);
  c->rounding = n->rounding;
  c->overflow = n->overflow;
  c->ival = n->ival;
  c->dval = n->dval;
  c->text = n->text;
  c->var = n->var;
  c->fcn = n->fcn;
  c->legacyCode = n->legacyCode == kVarObjectMark ? 0 : n->legacyCode;
  return c;
}

Node *cg_node_create_fcn_call_with_aux_in(Ctx *ctx, Function *f, int) {
  if (!f) fail("call of a null function");
  Node *n = ctx->newNode(Op::Call, f->ret, {});
  n->fcn = f;
  n->in.assign(f->params.size(), nullptr);
  return n;
}

}  // namespace CG

namespace VELCG {

using namespace CG;
using namespace CG::TypeFactory;

namespace {
BlockCodeContext *blockOf(void *p) {
  if (!p) fail("code-generation context without a block handle");
  return static_cast<BlockCodeContext *>(p);
}
}  // namespace

// ------------------------------------------------------------------ block interface

Builder &CGIR_Block_IF::builder() const {
  if (!owner_) fail("block interface used without a construction context");
  return owner_->cgBuilder();
}

Type CGIR_Block_IF::getType(int id, int width, int complexity) const {
  return block_->typeOfId(id, width, complexity == 1);
}

Node *CGIR_Block_IF::CreateConst(int v) { return builder().intConst(v); }
Node *CGIR_Block_IF::CreateConst(bool v) { return builder().boolConst(v); }

Node *CGIR_Block_IF::typedAssign(Node *target, Node *value, int rounding, int overflow) {
  Builder &b = builder();
  b.append(b.assignStmt(target, value, rounding, overflow));
  return target;
}

Node *CGIR_Block_IF::typedBinary(int code, Node *a, Node *b, Type operandT, Type resultT, int rounding, int overflow) {
  Builder &bb = builder();
  Op op;
  switch (code) {
    case kAdd: case kAdd2: op = Op::Add; break;
    case kSub: case kSub2: op = Op::Sub; break;
    case kMul: case kMul2: op = Op::Mul; break;
    default: fail("typed binary operation with code " + std::to_string(code));
  }
  if (operandT) {
    a = bb.convert(a, operandT, rounding, overflow);
    b = bb.convert(b, operandT, rounding, overflow);
  }
  const int r0 = bb.roundingMode(), o0 = bb.overflowMode();
  bb.setRoundingMode(rounding);
  bb.setOverflowMode(overflow);
  Node *n = bb.binary(op, a, b, resultT, false);
  bb.setRoundingMode(r0);
  bb.setOverflowMode(o0);
  if (!n->type.isComplex()) n->legacyCode = code;
  return n;
}

Node *CGIR_Block_IF::typedUnary(int code, Node *a, Type t) {
  if (code != kConvert) fail("typed one-operand node with code " + std::to_string(code));
  return builder().convert(a, t);
}

Node *CGIR_Block_IF::complexJoin(Node *re, Node *im, Type t) { return builder().makeComplex(re, im, t); }

void CGIR_Block_IF::ifBegin(Node *cond) { builder().beginIf(cond); }

Node *CGIR_Block_IF::currentInputDim(int port, int dim) {
  Builder &b = builder();
  return b.element(b.ref(block_->inputDimsVar(port)), b.intConst(dim));
}

void CGIR_Block_IF::setOutputDim(int port, int dim, Node *value) {
  Builder &b = builder();
  b.append(b.assignStmt(b.element(b.ref(block_->outputDimsVar(port)), b.intConst(dim)), value));
}

Node *CGIR_Block_IF::sizeCheck(Node *a, Node *b) {
  Builder &bb = builder();
  return bb.call(harnessFunction(&block_->ctx(), "rtSizeCheck"), {a, b});
}

void CGIR_Block_IF::addHeader(const std::string &h) { block_->ctx().buildInfo.headers.push_back(h); }
void CGIR_Block_IF::addLibrary(const std::string &l) { block_->ctx().buildInfo.libraries.push_back(l); }
void CGIR_Block_IF::addSource(const std::string &s) { block_->ctx().buildInfo.sources.push_back(s); }
void CGIR_Block_IF::addIncludeDir(const std::string &d) { block_->ctx().buildInfo.includeDirs.push_back(d); }
void CGIR_Block_IF::addDefine(const std::string &d) { block_->ctx().buildInfo.defines.push_back(d); }
void CGIR_Block_IF::addLoadedLibrary(const std::string &p) { block_->ctx().buildInfo.loadedLibraries.push_back(p); }
Function *CGIR_Block_IF::currentFunction() const { return builder().function(); }

// ------------------------------------------------------------------ context

VELCGCtx::VELCGCtx(void *block, int rounding, int overflow)
    : block_(blockOf(block)), rounding_(rounding), overflow_(overflow), blockIf_(block_, this) {
  if (rounding < 0 || rounding > 6) fail("rounding code " + std::to_string(rounding) + " outside 0..6");
  if (overflow < 0 || overflow > 1) fail("overflow code " + std::to_string(overflow) + " outside 0..1");
}

VELCGCtx::~VELCGCtx() = default;

Builder &VELCGCtx::cgBuilder() {
  if (!ownBuilder_) ownBuilder_ = std::make_unique<Builder>(&block_->ctx(), nullptr, rounding_, overflow_);
  return *ownBuilder_;
}

void VELCGCtx::constructCode() {
  config();
  static const char *const roles[6] = {"start", "initialize", "output", "update", "terminate", "process_parameters"};
  for (int i = 0; i < 6; ++i) {
    if (!has_[i]) continue;
    Builder &b = cgBuilder();
    b.setFunction(block_->openFunction(roles[i]));
    currentRole_ = roles[i];
    switch (i) {
      case 0: start(); break;
      case 1: initialize(); break;
      case 2:
        hostOutputDims();
        output();
        break;
      case 3: update(); break;
      case 4: terminate(); break;
      default: processParameters(); break;
    }
    if (!taskStack_.empty()) fail("task section left open in the " + currentRole_ + " function");
    if (b.hasOpenScopes()) fail("loop or conditional left open in the " + currentRole_ + " function");
    b.setFunction(nullptr);
  }
  currentRole_.clear();
}

void VELCGCtx::hostOutputDims() {
  for (const auto &[in, out] : block_->sameDims) {
    if (in < 0 || out < 0 || in >= static_cast<int>(block_->inputs.size()) || out >= static_cast<int>(block_->outputs.size()))
      continue;
    const size_t n = std::min(block_->inputs[in].dims.size(), block_->outputs[out].dims.size());
    for (size_t d = 0; d < n; ++d)
      blockIf_.setOutputDim(out, static_cast<int>(d), blockIf_.currentInputDim(in, static_cast<int>(d)));
  }
  for (const auto &rule : block_->outputDimsRules) rule(&blockIf_);
}

Node *VELCGCtx::getInputRef(int port) {
  Node *n = cgBuilder().ref(block_->inputVar(port));
  n->legacyCode = kVarObjectMark;
  return n;
}

Node *VELCGCtx::getTargetLibFcnCallCGNode(const std::string &name, const std::vector<Node *> &args) {
  Node *n = getTargetLibFcnCallCGNodeIfExist(name, args);
  if (!n) fail("no target library function '" + name + "'");
  return n;
}

Node *VELCGCtx::getTargetLibFcnCallCGNodeIfExist(const std::string &name, const std::vector<Node *> &args) {
  if (name != "sqrt" || args.size() != 1 || !args[0]) return nullptr;
  Type t = args[0]->type.isSingle() ? singleType() : doubleType();
  return cgBuilder().call(IntrinsicFcn::lookup(&block_->ctx(), Intrinsic::Sqrt, t), {args[0]});
}

Type VELCGCtx::getInputType(int port) const { return block_->inputVar(port)->type; }
Type VELCGCtx::getOutputType(int port) const { return block_->outputVar(port)->type; }

namespace {
Node *varObject(Builder &b, Var *v) {
  Node *n = b.ref(v);
  n->legacyCode = kVarObjectMark;
  return n;
}
}  // namespace

Node *VELCGCtx::getParam(int index) { return varObject(cgBuilder(), block_->paramVar(index)); }
Node *VELCGCtx::getOutputVar(int port) { return varObject(cgBuilder(), block_->outputVar(port)); }
Node *VELCGCtx::getDWorkRef(int index) { return varObject(cgBuilder(), block_->dworkVar(index)); }
Node *VELCGCtx::getConst(double v, Type t) { return cgBuilder().constant(v, t); }

Node *VELCGCtx::createLocal(const std::string &name, int dataTypeId, int width, int complexity) {
  return createLocal(name, blockIf_.getType(dataTypeId, 1, complexity), width);
}

Node *VELCGCtx::createLocal(const std::string &name, Type t, int width) {
  Builder &b = cgBuilder();
  Type vt = width > 1 ? matrixType(t, width) : t;
  return varObject(b, b.declareLocal(name, vt, nullptr));
}

Node *VELCGCtx::appendNode(int code, const std::vector<Node *> &ops) {
  Builder &b = cgBuilder();
  auto need = [&](size_t n) {
    if (ops.size() != n) fail("node code " + std::to_string(code) + " with " + std::to_string(ops.size()) + " operands");
    for (Node *o : ops)
      if (!o) fail("node code " + std::to_string(code) + " with a null operand");
  };
  Node *n = nullptr;
  switch (code) {
    case kAdd: case kAdd2: need(2); n = b.binary(Op::Add, ops[0], ops[1], Type(), false); break;
    case kSub: case kSub2: need(2); n = b.binary(Op::Sub, ops[0], ops[1], Type(), false); break;
    case kMul: case kMul2: need(2); n = b.binary(Op::Mul, ops[0], ops[1], Type(), false); break;
    case kAssign:
      need(2);
      b.append(b.assignStmt(ops[0], ops[1], rounding_, overflow_));
      return ops[0];
    case kComplexJoin: need(2); return b.makeComplex(ops[0], ops[1]);
    case kNotEqual: need(2); n = b.binary(Op::Ne, ops[0], ops[1]); break;
    case kReal: need(1); return b.re(ops[0]);
    case kImag: need(1); return b.im(ops[0]);
    case kValue:
      need(1);
      if (ops[0]->op == Op::VarRef) return b.ref(ops[0]->var);
      return ops[0];
    case kLogicalNot: need(1); return b.unary(Op::Not, ops[0]);
    case kElement: need(2); return b.element(ops[0], ops[1]);
    case kWrapper: need(1); n = b.irCtx()->newNode(Op::Wrapper, ops[0]->type, {ops[0]}); break;
    default: fail("node code " + std::to_string(code) + " is not supported");
  }
  if (n && !n->type.isComplex()) n->legacyCode = code;
  return n;
}

Node *VELCGCtx::appendNode(const std::string &op, const std::vector<Node *> &ops) {
  Builder &b = cgBuilder();
  for (Node *o : ops)
    if (!o) fail("operator '" + op + "' with a null operand");
  static const std::pair<const char *, Op> binaries[] = {
      {"<", Op::Lt}, {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}, {"==", Op::Eq}, {"!=", Op::Ne},
      {"&&", Op::LAnd}, {"||", Op::LOr}, {"+", Op::Add}, {"-", Op::Sub}, {"*", Op::Mul}, {"/", Op::Div},
      {">>", Op::ShrArith}};
  if (op == "!" && ops.size() == 1) return b.unary(Op::Not, ops[0]);
  if (op == "?:" && ops.size() == 3) return b.select(ops[0], ops[1], ops[2]);
  for (const auto &[text, o] : binaries)
    if (op == text && ops.size() == 2) {
      if (o == Op::Div) {
        Type t = b.arithmeticType(Op::Div, ops[0]->type, ops[1]->type, false);
        if (ops[0]->type.isComplex() || ops[1]->type.isComplex()) t = complexType(t);
        return b.divide(ops[0], ops[1], t);
      }
      return b.binary(o, ops[0], ops[1], Type(), false);
    }
  fail("operator '" + op + "' with " + std::to_string(ops.size()) + " operands");
}

void VELCGCtx::append(Node *n) {
  Builder &b = cgBuilder();
  b.append(b.exprStmt(n));
}

Node *VELCGCtx::memberRef(Node *value, const std::string &member) { return cgBuilder().field(value, member); }

Node *VELCGCtx::plus(Node *a, Node *b, Type t) {
  Node *n = cgBuilder().binary(Op::Add, a, b, t, false);
  if (!n->type.isComplex()) n->legacyCode = kAdd;
  return n;
}
Node *VELCGCtx::minus(Node *a, Node *b, Type t) {
  Node *n = cgBuilder().binary(Op::Sub, a, b, t, false);
  if (!n->type.isComplex()) n->legacyCode = kSub;
  return n;
}
Node *VELCGCtx::multiply(Node *a, Node *b, Type t) {
  Node *n = cgBuilder().binary(Op::Mul, a, b, t, false);
  if (!n->type.isComplex()) n->legacyCode = kMul;
  return n;
}

void VELCGCtx::divide(Node *target, Node *a, Node *b) {
  Builder &bb = cgBuilder();
  bb.append(bb.assignStmt(target, bb.divide(a, b, target->type), rounding_, overflow_));
}

Node *VELCGCtx::norm(Node *v) { return cgBuilder().normSq(v); }
Node *VELCGCtx::conjugate(Node *v) { return cgBuilder().conj(v); }
Node *VELCGCtx::unaryMinus(Node *v) { return cgBuilder().unary(Op::Neg, v); }
Node *VELCGCtx::castNode(Node *v, Type t) { return cgBuilder().convert(v, t); }

void VELCGCtx::castAssign(Node *var, Node *index, Node *value) {
  Builder &b = cgBuilder();
  b.append(b.assignStmt(getIndexedVar(var, index), value, rounding_, overflow_));
}

Node *VELCGCtx::getIndexedVar(Node *var, Node *index) {
  Builder &b = cgBuilder();
  if (!index || !(var->type.isMatrix() || var->type.isPointer())) return var;
  return b.element(var, index);
}

void VELCGCtx::plusEq(Node *var, Node *value) {
  Builder &b = cgBuilder();
  b.append(b.assignStmt(var, b.binary(Op::Add, var, b.convert(value, var->type), var->type, false)));
}
void VELCGCtx::minusEq(Node *var, Node *value) {
  Builder &b = cgBuilder();
  b.append(b.assignStmt(var, b.binary(Op::Sub, var, b.convert(value, var->type), var->type, false)));
}
void VELCGCtx::increment(Node *var) { plusEq(var, cgBuilder().intConst(1)); }
void VELCGCtx::decrement(Node *var) { minusEq(var, cgBuilder().intConst(1)); }

void VELCGCtx::beginFor(Node *var, Node *start, Node *limit, int kind) {
  if (kind != kForLoopKind) fail("loop kind " + std::to_string(kind));
  Builder &b = cgBuilder();
  if (!var || !limit) fail("for loop without a variable or limit");
  Node *s = start ? start : b.intConst(0);
  b.beginFor(b.assignStmt(var, s), b.binary(Op::Lt, var, limit),
             b.assignStmt(var, b.binary(Op::Add, var, b.intConst(1), var->type, false)));
}
void VELCGCtx::beginFor(Node *var, Node *limit, int kind) { beginFor(var, nullptr, limit, kind); }
void VELCGCtx::endFor(Node *, int step) {
  if (step != 1) fail("for loop step " + std::to_string(step));
  cgBuilder().endFor();
}
void VELCGCtx::beginWhile() { cgBuilder().beginWhile(nullptr); }
void VELCGCtx::whileExpr(Node *cond) { cgBuilder().setWhileCondition(cond); }
void VELCGCtx::endWhile() { cgBuilder().endWhile(); }
void VELCGCtx::Else() { cgBuilder().beginElse(); }
void VELCGCtx::EndIf() { cgBuilder().endIf(); }

void VELCGCtx::beginTaskSection(int tid) {
  if (currentRole_.empty()) fail("task section outside an emitter");
  Builder &b = cgBuilder();
  taskStack_.push_back(b.saveInsertPoint());
  taskIds_.push_back(tid);
  const std::string role = currentRole_ + "_tid" + std::to_string(tid);
  Function *f = block_->function(role);
  if (!f) f = block_->openFunction(role);
  b.setFunction(f);
}

void VELCGCtx::endTaskSection(int tid) {
  if (taskStack_.empty() || taskIds_.back() != tid) fail("task section " + std::to_string(tid) + " closed without being open");
  Builder &b = cgBuilder();
  if (b.hasOpenScopes()) fail("loop or conditional left open in task section " + std::to_string(tid));
  b.restoreInsertPoint(taskStack_.back());
  taskStack_.pop_back();
  taskIds_.pop_back();
}

void VELCGCtx::startConstructCodeForTID(int, int tid) { beginTaskSection(tid); }
void VELCGCtx::endConstructCodeForTID(int, int tid) { endTaskSection(tid); }

Node *VELCGCtx::isSpecialSampleHit(int taskA, int taskB) {
  Builder &b = cgBuilder();
  return b.binary(Op::Ne, b.call(harnessFunction(&block_->ctx(), "rtIsSpecialHit"), {b.intConst(taskA), b.intConst(taskB)}),
                  b.intConst(0));
}

Node *VELCGCtx::getTargetService(const std::string &name, int tid) {
  if (name != "taskTime") fail("no target service '" + name + "'");
  Builder &b = cgBuilder();
  return b.call(harnessFunction(&block_->ctx(), "rtTaskTime"), {b.intConst(tid)});
}

}  // namespace VELCG
