#include <cg/errors.h>
#include <velcg_base/velcg_base.h>

namespace YUtil {

namespace {

using CG::Node;
using CG::Stmt;
using CG::StmtKind;

bool isIndexType(CG::Type t) { return t.isInt() || t.isBool(); }

void wrapIndex(Node *n) {
  if (!n) return;
  if (isIndexType(n->type)) n->overflow = 0;
  for (Node *in : n->in) wrapIndex(in);
}

// The subscripts of element accesses inside any expression.
void wrapSubscripts(Node *n) {
  if (!n) return;
  if (n->op == CG::Op::Element && n->in.size() > 1) wrapIndex(n->in[1]);
  for (Node *in : n->in) wrapSubscripts(in);
}

bool isIndexLocal(const Node *n) {
  return n && n->op == CG::Op::VarRef && n->var && n->var->kind == CG::VarKind::Local && n->type.isInt();
}

void visit(Stmt *s);

void visitAll(std::vector<Stmt *> &body) {
  for (Stmt *s : body) visit(s);
}

void visit(Stmt *s) {
  if (!s) return;
  wrapSubscripts(s->a);
  wrapSubscripts(s->b);
  switch (s->kind) {
    case StmtKind::Assign:
      if (isIndexLocal(s->a) || (s->a && s->a->type.isInt())) {
        s->overflow = 0;
        wrapIndex(s->b);
      }
      break;
    case StmtKind::Decl:
      if (s->var && s->var->type.isInt()) wrapIndex(s->b);
      break;
    case StmtKind::For:
    case StmtKind::While:
    case StmtKind::DoWhile:
      wrapIndex(s->a);
      visit(s->init);
      visit(s->step);
      visitAll(s->body);
      break;
    case StmtKind::If:
      for (auto &[cond, body] : s->branches) {
        wrapSubscripts(cond);
        if (cond && cond->type.isBool()) wrapIndex(cond);
        visitAll(body);
      }
      visitAll(s->elseBody);
      break;
    case StmtKind::Block: visitAll(s->body); break;
    default: break;
  }
}

}  // namespace

void VELCG_Base::wrapIndexArithmetic(CG::Function *f) {
  if (f) visitAll(f->body);
}

VELCG_Base::VELCG_Base(TesStruct *S, void *block, int rounding, int overflow)
    : DSPCG::CoreCtx(block, rounding, overflow), velBlock(block), tesStruct(S) {}

CG::Function *VELCG_Base::declareExternFcn(const std::string &name, const std::vector<CG::Type> &argTypes,
                                           const std::vector<CG::Type> &resultTypes) {
  const std::vector<std::string> argNames(argTypes.size()), resultNames(resultTypes.size());
  return externFcn(name, argTypes, argNames, resultTypes, resultNames);
}

CG::Function *VELCG_Base::getHostLibraryFcn(const std::string &name) {
  const CG::Type ptr = pointerT(voidT());
  std::vector<CG::Type> args;
  if (name == "CreateHostLibrary")
    args = {charPtrT(), ptr};
  else if (name == "LibStart" || name == "LibReset" || name == "LibTerminate" || name == "DestroyHostLibrary")
    args = {ptr};
  else if (name == "LibDestroy")
    args = {ptr, sint32T()};
  else
    return nullptr;
  CG::Function *f = declareExternFcn(name, args);
  if (f) f->setReferencesOnlyUnmodeledGlobals(true);
  return f;
}

CG::IdxVal VELCG_Base::callIdxVal(CG::AlgorithmIntrinsic intrinsic, const CG::GenericVal &v0,
                                  const CG::GenericVal &v1) {
  CG::Function *f = CG::LibraryFcn::lookup(context(), intrinsic, {sint32T()}, {}, nullptr, nullptr);
  if (!f) {
    const std::string msg =
        std::string("callIdxVal(const CG::AlgorithmIntrinsic& fcnToCall, const GenericVal& v0, const GenericVal& v1)") +
        ": could not find intrinsic function " + CG::algorithmIntrinsicName(intrinsic);
    client_assertion_failed(__FILE__, __LINE__,
                            cg_assert_msgf_helper("In %s: %s", "lookupLibraryFcn", msg.c_str()).c_str());
  }
  return DSPCG::ConstructionFacade::callIdxVal(f, v0, v1);
}

}  // namespace YUtil
