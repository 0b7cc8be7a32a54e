// The construction driver and the block interface: VELCG::VELCGCtx runs a generator (config, then
// one emitter per declared function) over the block's code-generation handle, and offers the
// older node interface (operation codes, variables, appendNode) on the same IR.
#pragma once

#include <string>
#include <vector>

#include "cg/block_context.h"
#include "cg/builder.h"

namespace VELCG {

using CG::Node;
using CG::Type;

// Operation codes of the node interface.
enum NodeCode : int {
  kAdd = 1055, kAdd2 = 1153, kAssign = 1056, kComplexJoin = 1060, kSub = 1065, kSub2 = 1154,
  kMul = 1067, kMul2 = 1156, kNotEqual = 1086, kForLoopKind = 1087, kConvert = 1100, kReal = 1101,
  kImag = 1102, kValue = 1104, kLogicalNot = 1106, kElement = 1140, kWrapper = 1164,
};
// Object kinds of the node interface.
enum ObjectKind : int { kVariableObject = 3, kExpressionObject = 10 };

class VELCGCtx;

// Identifying text of the build context; removal of unused work-vector variables is recorded.
class VELContext {
 public:
  explicit VELContext(CG::BlockCodeContext *b) : block_(b) {}
  std::string text() const { return "tessaryn-cg:" + block_->unit().modelName(); }
  void addVarToRemovedVariables(const std::string &name) { removed_.push_back(name); }
  const std::vector<std::string> &removedVariables() const { return removed_; }

 private:
  CG::BlockCodeContext *block_;
  std::vector<std::string> removed_;
};

// The block as the generators see it (from VELCGCtx::getVelBlock).
class CGIR_Block_IF {
 public:
  CGIR_Block_IF(CG::BlockCodeContext *block, VELCGCtx *owner) : block_(block), owner_(owner), velContext_(block) {}
  // The code-generation context (its identifying text goes to "dsp.enhancedsim.UpdateBuildInfo").
  VELContext *getVELContext() { return &velContext_; }

  // IR type of (data-type id, width, complexity): width 1 gives the scalar element type.
  Type getType(int dataTypeId, int width, int complexity) const;
  Type getBuiltinType(int dataTypeId) const { return getType(dataTypeId, 1, 0); }
  Node *CreateConst(int v);
  Node *CreateConst(bool v);
  // Emitting the initialize function is always correct: it mirrors the initial conditions.
  bool isStateInitRequired(int) const { return true; }
  CG::Ctx *GetContext() const { return &block_->ctx(); }
  // Assignments of the older route go through the block interface.
  bool assignmentsGoThroughBlock() const { return true; }
  // Appends target = value converted with the codes; returns the target.
  Node *typedAssign(Node *target, Node *value, int rounding, int overflow);
  // Typed binary operation 1055 (add), 1065 (subtract), 1067 (multiply): operands converted to
  // `operandT` when given, the result in `resultT` with the codes.
  Node *typedBinary(int code, Node *a, Node *b, Type operandT, Type resultT, int rounding, int overflow);
  // One-operand node: 1100 conversion to `t`.
  Node *typedUnary(int code, Node *a, Type t);
  Node *complexJoin(Node *re, Node *im, Type t);
  void ifBegin(Node *cond);
  Node *currentInputDim(int port, int dim);
  void setOutputDim(int port, int dim, Node *value);
  Node *sizeCheck(Node *a, Node *b);
  void setDWorkInitialValue(int index, double value) { block_->setDWorkInitialValue(index, value); }
  void addHeader(const std::string &h);
  void addLibrary(const std::string &l);
  void addSource(const std::string &s);
  void addIncludeDir(const std::string &d);
  void addDefine(const std::string &d);
  void addLoadedLibrary(const std::string &path);
  std::string buildContextText() const { return "tessaryn-cg:" + block_->unit().modelName(); }
  CG::Function *currentFunction() const;
  std::string GetBlockDiagramName() const { return block_->unit().modelName(); }
  CG::BlockCodeContext *block() const { return block_; }

 private:
  CG::Builder &builder() const;
  CG::BlockCodeContext *block_;
  VELCGCtx *owner_;
  VELContext velContext_;
};

class VELCGCtx {
 public:
  // `block` is the host's code-generation handle (a CG::BlockCodeContext).
  VELCGCtx(void *block, int rounding, int overflow);
  virtual ~VELCGCtx();
  VELCGCtx(const VELCGCtx &) = delete;
  VELCGCtx &operator=(const VELCGCtx &) = delete;

  // Emitters, one per system function; the base emits nothing.
  virtual void start() {}
  virtual void virtualOutportStart() {}
  virtual void setupRuntimeResources() {}
  virtual void initialize() {}
  virtual void systemInitialize() {}
  virtual void systemReset() {}
  virtual void output() {}
  virtual void update() {}
  virtual void derivative() {}
  virtual void projection() {}
  virtual void forcingFunction() {}
  virtual void massMatrix() {}
  virtual void zerocrossings() {}
  virtual void enable() {}
  virtual void disable() {}
  virtual void setAllDims() {}
  virtual void setDims() {}
  virtual void constCode() {}
  virtual void terminate() {}
  // Run by the program right after it has taken tuned run-time parameters of the block, at the
  // step the simulation processes them (its task times already those of that step).
  virtual void processParameters() {}
  virtual void cleanupRuntimeResources() {}
  virtual void testInterface() {}
  virtual void config() = 0;
  virtual Node *getInputRef(int port);
  virtual Node *getTargetLibFcnCallCGNode(const std::string &name, const std::vector<Node *> &args);
  virtual Node *getTargetLibFcnCallCGNodeIfExist(const std::string &name, const std::vector<Node *> &args);

  // Calls config, then the emitter of every declared function in the order start, initialize,
  // output, update, terminate, each into a fresh function <instance>_<role>.
  void constructCode();
  void hasOutputFcn(bool v) { has_[2] = v; }
  void hasInitializeFcn(bool v) { has_[1] = v; }
  void hasStartFcn(bool v) { has_[0] = v; }
  void hasUpdateFcn(bool v) { has_[3] = v; }
  void hasTerminateFcn(bool v) { has_[4] = v; }
  void hasProcessParametersFcn(bool v) { has_[5] = v; }

  CGIR_Block_IF *getVelBlock() { return &blockIf_; }
  CG::BlockCodeContext *blockContext() const { return block_; }
  int roundingMode() const { return rounding_; }
  int overflowMode() const { return overflow_; }

  // --- references of the older route (variable objects) ---
  Type getInputType(int port) const;
  Type getOutputType(int port) const;
  Node *getParam(int index);
  Node *getParamRef(int index) { return getParam(index); }
  Node *getOutputVar(int port);
  Node *getDWorkRef(int index);
  Type getType(int dataTypeId, int width = 1, int complexity = 0) const { return blockIf_.getType(dataTypeId, width, complexity); }
  Node *getConst(double v, Type t);
  Node *getConstScalar(double v, Type t) { return getConst(v, t); }
  Node *getDimSizeVar(int port, int dim) { return blockIf_.currentInputDim(port, dim); }
  bool isOutputSignalInGlobalBlockIO(int) const { return true; }

  // --- older node builders ---
  Node *createLocal(const std::string &name, int dataTypeId, int width, int complexity = 0);
  Node *createLocal(const std::string &name, Type t, int width);
  // Builds the operation `code` on the operands; 1056 appends the assignment and returns the
  // target. Other codes build an expression and append nothing.
  Node *appendNode(int code, const std::vector<Node *> &operands);
  // Operator texts "<", ">", "<=", ">=", "==", "!=", "&&", "||", "!", "+", "-", "*", "/", ">>",
  // "?:".
  Node *appendNode(const std::string &op, const std::vector<Node *> &operands);
  // Appends an expression as a statement (a call; a value without effects prints as nothing).
  void append(Node *n);
  Node *memberRef(Node *value, const std::string &member);
  Node *plus(Node *a, Node *b, Type t);
  Node *minus(Node *a, Node *b, Type t);
  Node *multiply(Node *a, Node *b, Type t);
  // Appends target = a / b in the target's type.
  void divide(Node *target, Node *a, Node *b);
  Node *norm(Node *v);
  Node *conjugate(Node *v);
  Node *unaryMinus(Node *v);
  Node *castNode(Node *v, Type t);
  // Appends var[index] = value converted with the context's modes (index null: var = value).
  void castAssign(Node *var, Node *index, Node *value);
  Node *getIndexedVar(Node *var, Node *index);
  void plusEq(Node *var, Node *value);
  void minusEq(Node *var, Node *value);
  void increment(Node *var);
  void decrement(Node *var);
  // for (var = start; var < limit; var += 1); kind must be 1087.
  void beginFor(Node *var, Node *start, Node *limit, int kind = kForLoopKind);
  void beginFor(Node *var, Node *limit, int kind = kForLoopKind);
  void endFor(Node *var = nullptr, int step = 1);
  void beginWhile();
  void whileExpr(Node *cond);
  void endWhile();
  void Else();
  void EndIf();

  // Task sections of the older route: statements between them go to <instance>_<role>_tid<t>.
  void startConstructCodeForTID(int systemFunction, int tid);
  void endConstructCodeForTID(int systemFunction, int tid);
  Node *isSpecialSampleHit(int taskA, int taskB);
  // The target's task-time function (double rtTaskTime(int tid)).
  Node *getTargetService(const std::string &name, int tid);

  // The builder that the node interface and the facades of derived contexts share.
  virtual CG::Builder &cgBuilder();

  // The block refuses to be disabled in an enabled subsystem, as its disable method does: the
  // program stops with `message` ("id: text") when the block's enable turns off.
  void stopsWhenDisabled(const std::string &message) { block_->disableError = message; }

 protected:
  // The current output dimensions the host derives before the block's output code.
  void hostOutputDims();
  void beginTaskSection(int tid);
  void endTaskSection(int tid);

  CG::BlockCodeContext *block_;
  int rounding_;
  int overflow_;
  CGIR_Block_IF blockIf_;
  std::string currentRole_;
  std::vector<CG::Builder::InsertPoint> taskStack_;
  std::vector<int> taskIds_;

 private:
  bool has_[6] = {false, false, false, false, false, false};
  std::unique_ptr<CG::Builder> ownBuilder_;
};

class ControlPortVELCGCtx : public VELCGCtx {
 public:
  using VELCGCtx::VELCGCtx;
};

}  // namespace VELCG

namespace CG {
// Node-interface queries.
Type NodeType(const Node *n);
int nodeCode(const Node *n);
int objectKind(const Node *n);
bool cg_obj_is_var(const Node *n);
Var *cg_var(const Node *n);
Node *outData(const Node *n, int i);
int outDataDstIndex(const Node *n);
void setOutData(Node *n, int i, Node *consumer);
void setInData(Node *n, int i, Node *input);
// Inputs of a call counted from 1 (input 0 is the function).
void setInDataClassic(Node *n, int i, Node *input);
bool CallExprIsa(const Node *n);
Node *cg_expr_clone_expression(Ctx *ctx, const Node *n);
Node *cg_node_create_fcn_call_with_aux_in(Ctx *ctx, Function *f, int aux);
}  // namespace CG
