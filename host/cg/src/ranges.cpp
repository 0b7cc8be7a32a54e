#include "cg/ranges.h"

#include <algorithm>
#include <functional>

namespace CG {

namespace {

const Node *throughWrapper(const Node *n) {
  while (n && n->op == Op::Wrapper) n = n->in[0];
  return n;
}

bool isIntOrBool(Type t) { return t.isInt() || t.isBool(); }

Interval hull(const Interval &a, const Interval &b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return Interval::of(std::min(a.lo, b.lo), std::max(a.hi, b.hi));
}

Interval intersect(const Interval &a, const Interval &b) {
  return Interval::of(std::max(a.lo, b.lo), std::min(a.hi, b.hi));
}

}  // namespace

int64_t knownElementCount(const Node *base) {
  // Only whole variables: a matrix-typed parameter is a pointer in C and may point into more.
  base = throughWrapper(base);
  if (base && base->op == Op::FlatView) base = throughWrapper(base->in[0]);
  if (!base || base->op != Op::VarRef) return 0;
  const Var *v = base->var;
  if (v->kind == VarKind::Global) {
    if (v->storageCount > 0) return v->storageCount;
    return v->type.isMatrix() ? std::max<int64_t>(v->type.count(), 0) : 0;
  }
  if (v->kind == VarKind::Local && v->type.isMatrix()) return std::max<int64_t>(v->type.count(), 0);
  return 0;
}

namespace {

Op mirrored(Op op) {
  switch (op) {
    case Op::Lt: return Op::Gt;
    case Op::Le: return Op::Ge;
    case Op::Gt: return Op::Lt;
    case Op::Ge: return Op::Le;
    default: return op;
  }
}

Op negated(Op op) {
  switch (op) {
    case Op::Lt: return Op::Ge;
    case Op::Le: return Op::Gt;
    case Op::Gt: return Op::Le;
    case Op::Ge: return Op::Lt;
    case Op::Eq: return Op::Ne;
    default: return Op::Eq;
  }
}

void forEachNode(const Node *n, const std::function<void(const Node *)> &f) {
  if (!n) return;
  f(n);
  for (const Node *i : n->in) forEachNode(i, f);
}

void forEachStmt(const std::vector<Stmt *> &body, const std::function<void(const Stmt *)> &f) {
  for (const Stmt *s : body) {
    if (!s) continue;
    f(s);
    if (s->init) forEachStmt({s->init}, f);
    if (s->step) forEachStmt({s->step}, f);
    forEachStmt(s->body, f);
    for (const auto &br : s->branches) forEachStmt(br.second, f);
    forEachStmt(s->elseBody, f);
  }
}

}  // namespace

std::optional<Interval> typeRange(Type t) {
  if (t.isBool()) return Interval::of(0, 1);
  if (!t.isInt()) return std::nullopt;
  const int b = t.bits();
  if (t.isSigned()) return Interval::of(-(RangeInt(1) << (b - 1)), (RangeInt(1) << (b - 1)) - 1);
  return Interval::of(0, (RangeInt(1) << b) - 1);
}

RangeAnalysis::RangeAnalysis(const Function &f) {
  // Integer locals and parameters whose address is never taken: only assignments change them.
  auto consider = [&](const Var *v) {
    if (v && (v->kind == VarKind::Local || v->kind == VarKind::Param) && isIntOrBool(v->type))
      tracked_.emplace(v, true);
  };
  for (const Var *p : f.params) consider(p);
  forEachStmt(f.body, [&](const Stmt *s) {
    if (s->kind == StmtKind::Decl) consider(s->var);
  });
  auto untrackAddressed = [&](const Node *n) {
    forEachNode(n, [&](const Node *m) {
      if ((m->op == Op::AddressOf || m->op == Op::FlatView)) {
        const Node *t = throughWrapper(m->in[0]);
        if (t && t->op == Op::VarRef) tracked_[t->var] = false;
      }
    });
  };
  forEachStmt(f.body, [&](const Stmt *s) {
    untrackAddressed(s->a);
    untrackAddressed(s->b);
    for (const auto &br : s->branches) untrackAddressed(br.first);
  });

  RangeState entry;
  for (const auto &[v, on] : tracked_)
    if (on && v->kind == VarKind::Local) entry.vars[v] = Interval::of(0, 0);
  run(f.body, entry);
}

bool RangeAnalysis::tracked(const Var *v) const {
  auto it = tracked_.find(v);
  return it != tracked_.end() && it->second;
}

const RangeState *RangeAnalysis::before(const Stmt *s) const {
  auto it = before_.find(s);
  return it == before_.end() ? nullptr : &it->second;
}

Interval RangeAnalysis::valueRange(const Node *n, const RangeState &st) const {
  static const Interval anything = Interval::of(-(RangeInt(1) << 100), RangeInt(1) << 100);
  const std::optional<Interval> tr = typeRange(n->type);
  if (!tr) return anything;
  const Interval T = *tr;
  auto fit = [&](const Interval &r, int overflow) {
    if (r.within(T)) return r;
    if (overflow && !r.empty()) return Interval::of(std::clamp(r.lo, T.lo, T.hi), std::clamp(r.hi, T.lo, T.hi));
    return T;
  };
  if (!st.reachable) return T;
  switch (n->op) {
    case Op::Const: {
      RangeInt v = n->ival;
      if (n->type.isInt() && !n->type.isSigned() && n->type.bits() == 64) v = static_cast<uint64_t>(n->ival);
      return Interval::of(v, v);
    }
    case Op::VarRef: {
      auto it = st.vars.find(n->var);
      if (tracked(n->var) && it != st.vars.end()) return fit(it->second, 0);
      return T;
    }
    case Op::Wrapper: return fit(valueRange(n->in[0], st), 0);
    case Op::Convert:
    case Op::Cast: {
      if (n->type.isBool()) return T;
      const Node *v = n->in[0];
      if (!isIntOrBool(v->type)) return T;
      return fit(valueRange(v, st), n->op == Op::Convert ? n->overflow : 0);
    }
    case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Mod: case Op::Neg: {
      const std::optional<Interval> e = exactRange(n, st);
      return e ? fit(*e, n->overflow) : T;
    }
    case Op::Select: return fit(hull(valueRange(n->in[1], st), valueRange(n->in[2], st)), 0);
    case Op::BitAnd: {
      const Interval a = valueRange(n->in[0], st), b = valueRange(n->in[1], st);
      if (isIntOrBool(n->in[0]->type) && isIntOrBool(n->in[1]->type) && a.lo >= 0 && b.lo >= 0)
        return fit(Interval::of(0, std::min(a.hi, b.hi)), 0);
      return T;
    }
    default: return T;
  }
}

std::optional<Interval> RangeAnalysis::exactRange(const Node *n, const RangeState &st) const {
  if (!n->type.isInt() || !st.reachable) return std::nullopt;
  for (const Node *i : n->in)
    if (!isIntOrBool(i->type) || i->type.bits() > 32) return std::nullopt;
  if (n->op == Op::Neg) {
    const Interval a = valueRange(n->in[0], st);
    return Interval::of(-a.hi, -a.lo);
  }
  if (n->in.size() != 2) return std::nullopt;
  const Interval a = valueRange(n->in[0], st), b = valueRange(n->in[1], st);
  switch (n->op) {
    case Op::Add: return Interval::of(a.lo + b.lo, a.hi + b.hi);
    case Op::Sub: return Interval::of(a.lo - b.hi, a.hi - b.lo);
    case Op::Mul: {
      const RangeInt p[4] = {a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi};
      return Interval::of(*std::min_element(p, p + 4), *std::max_element(p, p + 4));
    }
    case Op::Div: {
      if (b.lo <= 0 && b.hi >= 0) return std::nullopt;  // division by zero has its own results
      const RangeInt q[4] = {a.lo / b.lo, a.lo / b.hi, a.hi / b.lo, a.hi / b.hi};
      return Interval::of(*std::min_element(q, q + 4), *std::max_element(q, q + 4));
    }
    case Op::Mod: {
      if (b.lo <= 0 && b.hi >= 0) return std::nullopt;  // x mod 0 is x
      const RangeInt m = std::max(b.lo < 0 ? -b.lo : b.lo, b.hi < 0 ? -b.hi : b.hi) - 1;
      return Interval::of(a.lo < 0 ? std::max(a.lo, -m) : 0, a.hi > 0 ? std::min(a.hi, m) : 0);
    }
    default: return std::nullopt;
  }
}

void RangeAnalysis::narrow(const Var *v, const Interval &iv, RangeState &st) const {
  if (!tracked(v) || !st.reachable) return;
  auto it = st.vars.find(v);
  const Interval cur = it != st.vars.end() ? it->second : *typeRange(v->type);
  const Interval n = intersect(cur, iv);
  if (n.empty()) {
    st.reachable = false;
    return;
  }
  st.vars[v] = n;
}

void RangeAnalysis::refineByIndexes(const Node *n, bool certain, RangeState &st) const {
  if (!n) return;
  switch (n->op) {
    case Op::LAnd:
    case Op::LOr:
      refineByIndexes(n->in[0], certain, st);
      refineByIndexes(n->in[1], false, st);
      return;
    case Op::Select:
      refineByIndexes(n->in[0], certain, st);
      refineByIndexes(n->in[1], false, st);
      refineByIndexes(n->in[2], false, st);
      return;
    case Op::Element: {
      const int64_t count = knownElementCount(n->in[0]);
      const Node *idx = throughWrapper(n->in[1]);
      if (certain && count > 0 && idx) {
        if (idx->op == Op::VarRef) {
          narrow(idx->var, Interval::of(0, count - 1), st);
        } else if (idx->op == Op::Add) {
          const std::optional<Interval> e = exactRange(idx, st);
          const std::optional<Interval> T = typeRange(idx->type);
          if (e && T && e->within(*T)) {
            for (int side = 0; side < 2; ++side) {
              const Node *v = throughWrapper(idx->in[side]);
              if (v->op != Op::VarRef) continue;
              const Interval other = valueRange(idx->in[1 - side], st);
              narrow(v->var, Interval::of(-other.hi, count - 1 - other.lo), st);
            }
          }
        }
      }
      refineByIndexes(n->in[0], certain, st);
      refineByIndexes(n->in[1], certain, st);
      return;
    }
    default:
      for (const Node *i : n->in) refineByIndexes(i, certain, st);
  }
}

RangeState RangeAnalysis::assign(const Node *target, const Node *value, RangeState st) const {
  if (!st.reachable) return st;
  refineByIndexes(value, true, st);
  refineByIndexes(target, true, st);
  const Node *t = throughWrapper(target);
  if (t && t->op == Op::VarRef && tracked(t->var)) {
    const Interval r = valueRange(value, st);
    if (r.within(*typeRange(t->var->type)))
      st.vars[t->var] = r;
    else
      st.vars.erase(t->var);
  }
  return st;
}

RangeState RangeAnalysis::refine(const Node *cond, bool truth, RangeState st) const {
  if (!cond || !st.reachable) return st;
  switch (cond->op) {
    case Op::Wrapper: return refine(cond->in[0], truth, st);
    case Op::Not: return refine(cond->in[0], !truth, st);
    case Op::LAnd:
      if (truth) return refine(cond->in[1], true, refine(cond->in[0], true, st));
      return join(refine(cond->in[0], false, st), refine(cond->in[1], false, refine(cond->in[0], true, st)));
    case Op::LOr:
      if (!truth) return refine(cond->in[1], false, refine(cond->in[0], false, st));
      return join(refine(cond->in[0], true, st), refine(cond->in[1], true, refine(cond->in[0], false, st)));
    case Op::Const:
      if (((cond->type.isFloat() ? cond->dval != 0 : cond->ival != 0)) != truth) st.reachable = false;
      return st;
    case Op::VarRef:
      if (tracked(cond->var)) {
        if (!truth) {
          narrow(cond->var, Interval::of(0, 0), st);
        } else {
          auto it = st.vars.find(cond->var);
          const Interval cur = it != st.vars.end() ? it->second : *typeRange(cond->var->type);
          if (cur.lo == 0) narrow(cond->var, Interval::of(1, cur.hi), st);
          else if (cur.hi == 0) narrow(cond->var, Interval::of(cur.lo, -1), st);
        }
      }
      return st;
    case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: case Op::Eq: case Op::Ne: {
      if (!isIntOrBool(cond->in[0]->type) || !isIntOrBool(cond->in[1]->type)) return st;
      const Op op = truth ? cond->op : negated(cond->op);
      for (int side = 0; side < 2; ++side) {
        const Node *v = throughWrapper(cond->in[side]);
        if (v->op != Op::VarRef || !tracked(v->var)) continue;
        const Interval o = valueRange(cond->in[1 - side], st);
        const Interval cur = valueRange(v, st);
        switch (side == 0 ? op : mirrored(op)) {
          case Op::Lt: narrow(v->var, Interval::of(cur.lo, o.hi - 1), st); break;
          case Op::Le: narrow(v->var, Interval::of(cur.lo, o.hi), st); break;
          case Op::Gt: narrow(v->var, Interval::of(o.lo + 1, cur.hi), st); break;
          case Op::Ge: narrow(v->var, Interval::of(o.lo, cur.hi), st); break;
          case Op::Eq: narrow(v->var, o, st); break;
          default:
            if (o.lo == o.hi && cur.lo == o.lo) narrow(v->var, Interval::of(cur.lo + 1, cur.hi), st);
            else if (o.lo == o.hi && cur.hi == o.lo) narrow(v->var, Interval::of(cur.lo, cur.hi - 1), st);
        }
        if (!st.reachable) return st;
      }
      return st;
    }
    default: return st;
  }
}

RangeState RangeAnalysis::join(const RangeState &a, const RangeState &b) const {
  if (!a.reachable) return b;
  if (!b.reachable) return a;
  RangeState r;
  for (const auto &[v, iv] : a.vars) {
    auto it = b.vars.find(v);
    if (it != b.vars.end()) r.vars[v] = hull(iv, it->second);
  }
  return r;
}

namespace {

// Whether every value `a` allows, `b` allows too.
bool within(const RangeState &a, const RangeState &b) {
  if (!a.reachable) return true;
  if (!b.reachable) return false;
  for (const auto &[v, iv] : b.vars) {
    auto it = a.vars.find(v);
    if (it == a.vars.end() || !it->second.within(iv)) return false;
  }
  return true;
}

}  // namespace

RangeState RangeAnalysis::widen(const RangeState &prev, const RangeState &next) const {
  if (!prev.reachable) return next;
  RangeState r = next;
  for (auto &[v, iv] : r.vars) {
    const Interval T = *typeRange(v->type);
    auto it = prev.vars.find(v);
    const Interval p = it != prev.vars.end() ? it->second : T;
    if (iv.lo < p.lo) iv.lo = T.lo;
    if (iv.hi > p.hi) iv.hi = T.hi;
  }
  return r;
}

RangeState RangeAnalysis::run(const std::vector<Stmt *> &body, RangeState st) {
  for (const Stmt *s : body)
    if (s) st = step(s, st);
  return st;
}

RangeState RangeAnalysis::loop(const Stmt *s, RangeState entry, bool condFirst) {
  // One pass over the loop from `head` (the state at the condition test for loops that test
  // first, at the top of the body for do-while loops); returns the state back at that point.
  RangeState bodyEnd;
  auto pass = [&](const RangeState &head) {
    if (condFirst) {
      record(s, head);
      RangeState st = run(s->body, refine(s->a, true, head));
      if (s->step) st = step(s->step, st);
      bodyEnd = st;
      return join(entry, st);
    }
    bodyEnd = run(s->body, head);
    record(s, bodyEnd);
    return join(entry, refine(s->a, true, bodyEnd));
  };
  RangeState head = entry;
  RangeState next = pass(head);
  for (int iter = 0; !within(next, head); ++iter) {
    const RangeState grown = join(head, next);
    head = iter >= 2 ? widen(head, grown) : grown;
    next = pass(head);
  }
  // `head` holds on every pass; one more pass from `next` (inside head) tightens it.
  if (!within(head, next)) {
    head = next;
    pass(head);
  }
  if (condFirst) return s->a ? refine(s->a, false, head) : RangeState{false, {}};
  return refine(s->a, false, bodyEnd);
}

RangeState RangeAnalysis::step(const Stmt *s, RangeState st) {
  RangeState out = simpleStep(s, st);
  // A statement whose own accesses lie outside their arrays on every run is not reached by
  // any run that has a meaning.
  if (st.reachable && !out.reachable && (s->kind == StmtKind::Assign || s->kind == StmtKind::Expr || s->kind == StmtKind::Decl))
    record(s, out);
  return out;
}

RangeState RangeAnalysis::simpleStep(const Stmt *s, RangeState st) {
  record(s, st);
  if (!st.reachable) {
    // Unreached code: its statements get the unreached state (the printer then knows nothing).
    if (s->init) record(s->init, st);
    if (s->step) record(s->step, st);
    for (const Stmt *c : s->body) step(c, st);
    for (const auto &br : s->branches) run(br.second, st);
    run(s->elseBody, st);
    return st;
  }
  switch (s->kind) {
    case StmtKind::Expr:
      refineByIndexes(s->a, true, st);
      return st;
    case StmtKind::Assign: return assign(s->a, s->b, st);
    case StmtKind::Decl: {
      if (!s->b) return st;
      refineByIndexes(s->b, true, st);
      if (tracked(s->var)) {
        const Interval r = valueRange(s->b, st);
        if (r.within(*typeRange(s->var->type))) st.vars[s->var] = r;
        else st.vars.erase(s->var);
      }
      return st;
    }
    case StmtKind::Return:
      refineByIndexes(s->b, true, st);
      return RangeState{false, {}};
    case StmtKind::Block: return run(s->body, st);
    case StmtKind::If: {
      RangeState rest = st;
      RangeState out{false, {}};
      for (const auto &br : s->branches) {
        out = join(out, run(br.second, refine(br.first, true, rest)));
        rest = refine(br.first, false, rest);
      }
      return join(out, s->hasElse ? run(s->elseBody, rest) : rest);
    }
    case StmtKind::For: {
      if (s->init) st = step(s->init, st);
      const RangeState exit = loop(s, st, true);
      return exit;
    }
    case StmtKind::While: return loop(s, st, true);
    case StmtKind::DoWhile: return loop(s, st, false);
    default: return st;
  }
}

}  // namespace CG
