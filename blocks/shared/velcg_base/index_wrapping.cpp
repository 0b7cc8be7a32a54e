#include <velcg_base/index_wrapping.h>

namespace YUtil {

namespace {

using CG::Node;
using CG::Stmt;
using CG::StmtKind;

bool isIndexType(CG::Type t) { return t.isInt() || t.isBool(); }

// Every integer operation of an index expression wraps.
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

bool isIndexTarget(const Node *n, IndexTargets targets) {
  if (targets == IndexTargets::AnyInteger) return n && n->type.isInt();
  return n && n->op == CG::Op::VarRef && n->var && n->var->kind == CG::VarKind::Local && n->type.isInt() &&
         n->type.bits() == 32 && n->type.isSigned();
}

struct Walker {
  IndexTargets targets;

  void visitAll(std::vector<Stmt *> &body) {
    for (Stmt *s : body) visit(s);
  }

  void visit(Stmt *s) {
    if (!s) return;
    wrapSubscripts(s->a);
    wrapSubscripts(s->b);
    switch (s->kind) {
      case StmtKind::Assign:
        if (isIndexTarget(s->a, targets)) {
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
};

}  // namespace

void wrapIndexArithmetic(CG::Function *f, IndexTargets targets) {
  if (f) Walker{targets}.visitAll(f->body);
}

}  // namespace YUtil
