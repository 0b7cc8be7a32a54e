// DSPCGCtx: the older code-generation context base. It adds to VELCG::VELCGCtx a knob table
// (named data-type settings of the generated code), location logging of intermediate values
// through pass-through logging calls tagged with a knob, and small node builders.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "cg/facade.h"
#include "cg/logging.h"
#include "cg/velcg.h"

class DSPCGCtx : public VELCG::VELCGCtx {
 public:
  DSPCGCtx(void *block, int rounding, int overflow);
  // Publishes the knob names in index order ("_" before a knob no logged value used).
  ~DSPCGCtx() override;

  // Knobs take effect only during code generation; a repeated name is an assertion failure.
  void declareKnob(const std::string &name);
  // The knob's slot in the logging data: locLogging member + knob index; marks the knob used.
  CG::Node *indexArg(const std::string &name);

  // A logging call of `value` tagged with the knob (not appended); null when it is no call.
  CG::Node *createLoggingCall(CG::SimpleConstructionFacade &facade, CG::Node *value, const std::string &knob);
  // Logs an expression: outside code generation returns it unchanged; with a second knob a
  // complex product of the multiplyInProdType shape is logged part by part in place; otherwise a
  // logging call is appended and returned, to be used in place of the value.
  CG::Node *logExpr(CG::Node *value, const char *knob, const char *knob2 = nullptr);
  // Replaces `node` in its consumer by a logging call that takes it as its first input.
  void logSubExpr(CG::SimpleConstructionFacade &facade, CG::Node *node, const std::string &knob);
  bool logComplexProductTerms(CG::SimpleConstructionFacade &facade, CG::Node *node, const std::string &prodKnob,
                              const std::string &accKnob);
  // The node (looking through one 1164 wrapper) when its code is a or b, else null.
  static CG::Node *matchNodeOp(CG::Node *node, int a, int b);

  CG::Node *appendUnaryNode(int code, CG::Node *a) { return appendNode(code, {a}); }
  CG::Node *appendBinaryNode(int code, CG::Node *a, CG::Node *b) { return appendNode(code, {a, b}); }
  CG::Node *appendBinaryOp(const std::string &op, CG::Node *a, CG::Node *b) { return appendNode(op, {a, b}); }
  CG::Node *appendValueNode(CG::Node *a) { return appendNode(VELCG::kValue, {a}); }
  // target = value through the block interface's typed assignment with this context's modes.
  CG::Node *assignNode(CG::Node *target, CG::Node *value);
  // value[index] when the value is a matrix, else the value itself (a scalar serves every index).
  CG::Node *elementIfMatrix(CG::Node *value, CG::Node *index);
  // var[index] = var[index] + k, added in `t` and converted on assignment.
  void incrementIndexedVar(CG::Node *var, CG::Node *index, CG::Type t, int32_t k);

 protected:
  uint64_t m_numKnobs = 0;
  std::map<std::string, uint64_t> m_knobs;
  std::vector<bool> m_knobUsed;
  CG::LOGGING::LocationLoggingCtx *m_locLogging = nullptr;
};
