#include "cg/dspcgctx.h"

#include "cg/errors.h"

using namespace CG;

DSPCGCtx::DSPCGCtx(void *block, int rounding, int overflow) : VELCG::VELCGCtx(block, rounding, overflow) {
  m_locLogging = LOGGING::LocationLoggingCtx::get(getVelBlock()->GetContext());
}

DSPCGCtx::~DSPCGCtx() {
  if (m_knobs.empty() || !m_locLogging || !LOGGING::LocationLoggingCtx::isInCodeGen(m_locLogging)) return;
  try {
    std::vector<std::string> names(m_numKnobs);
    for (const auto &[name, index] : m_knobs) names[index] = (m_knobUsed[index] ? "" : "_") + name;
    LOGGING::MEROInstanceTypeToKnobNamesTag::setMEROInstanceTypeToKnobNamesTag(LOGGING::LocationLoggingCtx::ctx(m_locLogging),
                                                                              names);
  } catch (...) {
    // A destructor reports nothing; the names are only metadata.
  }
}

void DSPCGCtx::declareKnob(const std::string &name) {
  if (!LOGGING::LocationLoggingCtx::isInCodeGen(m_locLogging)) return;
  if (m_knobs.count(name))
    client_assertion_failed("DSPCGCtx", __LINE__, cg_assert_msgf_helper("In %s: %s", "declareKnob", "knob already declared").c_str());
  m_knobs[name] = m_numKnobs++;
  m_knobUsed.push_back(false);
}

Node *DSPCGCtx::indexArg(const std::string &name) {
  auto it = m_knobs.find(name);
  if (it == m_knobs.end())
    client_assertion_failed("DSPCGCtx", __LINE__, cg_assert_msgf_helper("In %s: %s", "indexArg", "knob not declared").c_str());
  const int32_t k = static_cast<int32_t>(it->second);
  m_knobUsed[it->second] = true;
  Node *c = getVelBlock()->CreateConst(static_cast<int>(k));
  Builder &b = cgBuilder();
  Node *obj = appendValueNode(b.ref(m_locLogging->getFakeObjectVar()));
  Node *m = memberRef(obj, "locLogging");
  if (objectKind(m) != VELCG::kExpressionObject) m = nullptr;
  if (!m) fail("logging member is not an expression");
  return plus(appendValueNode(m), c, c->type);
}

Node *DSPCGCtx::createLoggingCall(SimpleConstructionFacade &facade, Node *value, const std::string &knob) {
  Function *fcn = m_locLogging->createLoggingFcn(facade, NodeType(value));
  Var *tables = m_locLogging->getDataTablesVar();
  Node *arg = indexArg(knob);
  Node *call = cg_node_create_fcn_call_with_aux_in(&blockContext()->ctx(), fcn, 0);
  setInDataClassic(call, 1, value);
  setInDataClassic(call, 2, cgBuilder().flatView(cgBuilder().ref(tables)));
  setInDataClassic(call, 3, arg);
  return CallExprIsa(call) ? call : nullptr;
}

Node *DSPCGCtx::logExpr(Node *value, const char *knob, const char *knob2) {
  if (!value || objectKind(value) != VELCG::kExpressionObject) return value;
  if (!LOGGING::LocationLoggingCtx::isInCodeGen(m_locLogging)) return value;
  Function *fcn = cgBuilder().function();
  CoreDomainTypeChecker checker(&blockContext()->ctx());
  CoreConstructionFacade facade(fcn, &checker, nullptr, false, false);
  facade.setDefaultUtilityFcnScope(fcn);
  if (knob2 && logComplexProductTerms(facade, value, knob, knob2)) return value;
  Node *call = createLoggingCall(facade, value, knob ? knob : "");
  if (!call) return value;
  append(call);
  return call;
}

void DSPCGCtx::logSubExpr(SimpleConstructionFacade &facade, Node *node, const std::string &knob) {
  Node *parent = outData(node, 0);
  if (!parent)
    client_assertion_failed("DSPCGCtx", __LINE__,
                            cg_assert_msgf_helper("In %s: Assertion failed: %s", "logSubExpr", "parent != NULL").c_str());
  const int i = outDataDstIndex(node);
  setOutData(node, 0, nullptr);
  setInData(parent, i, createLoggingCall(facade, node, knob));
}

Node *DSPCGCtx::matchNodeOp(Node *node, int a, int b) {
  if (!node || objectKind(node) != VELCG::kExpressionObject) return nullptr;
  if (nodeCode(node) == VELCG::kWrapper) node = node->in.empty() ? nullptr : node->in[0];
  if (!node) return nullptr;
  const int c = nodeCode(node);
  return c == a || c == b ? node : nullptr;
}

bool DSPCGCtx::logComplexProductTerms(SimpleConstructionFacade &facade, Node *node, const std::string &prodKnob,
                                      const std::string &accKnob) {
  if (!node || !cg_type_contains_complex_type(NodeType(node)) || nodeCode(node) != VELCG::kComplexJoin) return false;
  if (node->in.size() < 2) return false;
  Node *re = matchNodeOp(node->in[0], VELCG::kSub2, VELCG::kSub);
  Node *im = matchNodeOp(node->in[1], VELCG::kAdd2, VELCG::kAdd);
  if (!re || !im || re->in.size() < 2 || im->in.size() < 2) return false;
  Node *products[4] = {matchNodeOp(re->in[0], VELCG::kMul2, VELCG::kMul), matchNodeOp(re->in[1], VELCG::kMul2, VELCG::kMul),
                       matchNodeOp(im->in[0], VELCG::kMul2, VELCG::kMul), matchNodeOp(im->in[1], VELCG::kMul2, VELCG::kMul)};
  for (Node *p : products)
    if (!p) return false;
  logSubExpr(facade, re, accKnob);
  logSubExpr(facade, im, accKnob);
  for (Node *p : products) logSubExpr(facade, p, prodKnob);
  return true;
}

Node *DSPCGCtx::assignNode(Node *target, Node *value) {
  if (cg_obj_is_var(value)) value = appendValueNode(value);
  if (getVelBlock()->assignmentsGoThroughBlock())
    return getVelBlock()->typedAssign(target, value, roundingMode(), overflowMode());
  return appendBinaryNode(VELCG::kAssign, target, value);
}

Node *DSPCGCtx::elementIfMatrix(Node *value, Node *index) {
  if (value && cg_type_contains_matrix_type(NodeType(value))) return appendBinaryNode(VELCG::kElement, value, index);
  return value;
}

void DSPCGCtx::incrementIndexedVar(Node *var, Node *index, Type t, int32_t k) {
  castAssign(var, index, plus(getIndexedVar(var, index), getVelBlock()->CreateConst(static_cast<int>(k)), t));
}
