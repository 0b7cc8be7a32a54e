#include "cg/builder.h"

#include <algorithm>
#include <cmath>

#include "cg/errors.h"

namespace CG {

using namespace TypeFactory;

bool isLValue(const Node *n) {
  if (!n) return false;
  switch (n->op) {
    case Op::VarRef: return true;
    case Op::Element: return n->in[0] && (n->in[0]->type.isPointer() ? !n->in[0]->type.readOnly() : true);
    case Op::Re:
    case Op::Im:
    case Op::Field: return isLValue(n->in[0]);
    case Op::Deref: return !n->in[0]->type.readOnly();
    case Op::Wrapper: return isLValue(n->in[0]);
    default: return false;
  }
}

Builder::Builder(Ctx *ctx, Function *fcn, int rounding, int overflow)
    : ctx_(ctx), fcn_(nullptr), rounding_(rounding), overflow_(overflow) {
  if (!ctx_) fail("builder without an IR context");
  setRoundingMode(rounding);
  setOverflowMode(overflow);
  setFunction(fcn);
}

Builder::~Builder() = default;

void Builder::setFunction(Function *fcn) {
  fcn_ = fcn;
  scopes_.clear();
  if (fcn_) scopes_.push_back({StmtKind::Block, nullptr, &fcn_->body});
}

void Builder::setRoundingMode(int r) {
  if (r < 0 || r > 6) fail("rounding code " + std::to_string(r) + " outside 0..6");
  rounding_ = r;
}

void Builder::setOverflowMode(int o) {
  if (o < 0 || o > 1) fail("overflow code " + std::to_string(o) + " outside 0..1");
  overflow_ = o;
}

Type Builder::setDefaultProdType(Type t) {
  Type old = defaultProd_;
  defaultProd_ = t;
  return old;
}

Type Builder::setDefaultAccumType(Type t) {
  Type old = defaultAccum_;
  defaultAccum_ = t;
  return old;
}

void Builder::setSource(const char *file, int line) {
  srcFile_ = file ? file : "";
  srcLine_ = line;
}

void Builder::tag(Stmt *s) {
  s->srcFile = srcFile_;
  s->srcLine = srcLine_;
}

Node *Builder::requireValue(Node *v, const char *what) const {
  if (!v) fail(std::string(what) + ": null operand");
  if (!v->type || v->type.isVoid()) fail(std::string(what) + ": operand without a value");
  return v;
}

// ---------------------------------------------------------------- constants

Node *Builder::constant(double v, Type t) {
  if (!t) fail("constant of null type");
  if (t.isComplex()) return makeComplex(constant(v, t.base()), constant(0.0, t.base()), t);
  Node *n = ctx_->newNode(Op::Const, t);
  switch (t.kind()) {
    case TypeKind::Float:
      n->dval = t.isSingle() ? static_cast<double>(static_cast<float>(v)) : v;
      return n;
    case TypeKind::Bool:
      n->ival = v != 0 ? 1 : 0;
      return n;
    case TypeKind::Int:
    case TypeKind::Fixpt: {
      const int fl = t.fracLength();
      const double scaled = std::ldexp(v, fl);
      // Wider types take constants whose stored integer fits 64 bits.
      if (t.bits() > 64 && !(scaled >= -std::ldexp(1.0, 63) && scaled < std::ldexp(1.0, 63)))
        fail("constant " + std::to_string(v) + " needs more than 64 stored bits in " + t.describe());
      if (!std::isfinite(scaled) || scaled != std::floor(scaled))
        fail("constant " + std::to_string(v) + " is not exact in " + t.describe());
      const int w = std::min(t.bits(), 64);
      const double lo = t.isSigned() ? -std::ldexp(1.0, w - 1) : 0.0;
      const double hi = t.isSigned() ? std::ldexp(1.0, w - 1) : std::ldexp(1.0, w);
      if (scaled < lo || scaled >= hi) fail("constant " + std::to_string(v) + " outside " + t.describe());
      if (!t.isSigned() && w == 64 && scaled >= std::ldexp(1.0, 63))
        n->ival = static_cast<int64_t>(static_cast<uint64_t>(scaled));
      else
        n->ival = static_cast<int64_t>(scaled);
      return n;
    }
    default: fail("numeric constant of type " + t.describe());
  }
}

Node *Builder::intConst(int64_t v, Type t) {
  if (!t.isInt() && !t.isBool() && !t.isFixpt()) return constant(static_cast<double>(v), t);
  Node *n = ctx_->newNode(Op::Const, t);
  if (t.isFixpt()) return constant(static_cast<double>(v), t);
  n->ival = t.isBool() ? (v != 0) : v;
  return n;
}

Node *Builder::boolConst(bool v) { return intConst(v ? 1 : 0, boolType()); }

Node *Builder::stringConst(const std::string &s) {
  Node *n = ctx_->newNode(Op::Str, pointerType(charType(), true));
  n->text = s;
  return n;
}

Node *Builder::nullConst(Type pt) {
  if (!pt.isPointer()) fail("null constant of non-pointer type " + pt.describe());
  return ctx_->newNode(Op::NullPtr, pt);
}

Node *Builder::zeroOf(Type t) { return constant(0.0, t); }

// ---------------------------------------------------------------- access

Node *Builder::ref(Var *v) {
  if (!v) fail("reference to a null variable");
  Node *n = ctx_->newNode(Op::VarRef, v->type);
  n->var = v;
  return n;
}

Node *Builder::element(Node *base, Node *index) {
  requireValue(base, "element");
  requireValue(index, "element index");
  Type bt = base->type;
  if (!bt.isMatrix() && !bt.isPointer())
    fail("element access of a " + bt.describe() + " value");
  if (!index->type.isIntegerLike() || (index->type.isFixpt() && index->type.fracLength() != 0))
    fail("element index of type " + index->type.describe());
  return ctx_->newNode(Op::Element, bt.base(), {base, index});
}

Node *Builder::re(Node *v) {
  requireValue(v, "real part");
  if (!v->type.isComplex()) return v;
  if (v->op == Op::MakeComplex) return v->in[0];
  return ctx_->newNode(Op::Re, v->type.base(), {v});
}

Node *Builder::im(Node *v) {
  requireValue(v, "imaginary part");
  if (!v->type.isComplex()) return zeroOf(v->type);
  if (v->op == Op::MakeComplex) return v->in[1];
  return ctx_->newNode(Op::Im, v->type.base(), {v});
}

Node *Builder::field(Node *v, const std::string &name) {
  requireValue(v, "member");
  for (const auto &[n, t] : v->type.fields())
    if (n == name) {
      Node *f = ctx_->newNode(Op::Field, t, {v});
      f->text = name;
      return f;
    }
  fail("no member '" + name + "' in " + v->type.describe());
}

Node *Builder::makeComplex(Node *r, Node *i, Type t) {
  requireValue(r, "complex real part");
  requireValue(i, "complex imaginary part");
  if (r->type.isComplex() || i->type.isComplex()) fail("complex value from complex parts");
  Type base = t ? scalarOf(t) : r->type;
  Node *rr = convert(r, base);
  Node *ii = convert(i, base);
  Node *n = ctx_->newNode(Op::MakeComplex, complexType(base), {rr, ii});
  return n;
}

Node *Builder::conj(Node *v) {
  requireValue(v, "conjugate");
  if (!v->type.isComplex()) return v;
  return makeComplex(re(v), unary(Op::Neg, im(v)), v->type);
}

// ---------------------------------------------------------------- type rules

Type Builder::promoteInt(Type a, Type b) {
  auto rank = [](Type t) { return t.isBool() ? 8 : t.bits(); };
  const int bits = std::max({32, rank(a), rank(b)});
  bool isUnsigned = false;
  for (Type t : {a, b})
    if (t.isInt() && !t.isSigned() && t.bits() == bits) isUnsigned = true;
  return intType(bits, !isUnsigned);
}

Type Builder::arithmeticType(Op op, Type a, Type b, bool useDefaults) const {
  a = scalarOf(a);
  b = scalarOf(b);
  if (!a.isRealScalar() || !b.isRealScalar())
    fail("arithmetic on " + a.describe() + " and " + b.describe());
  if (a.isFloat() || b.isFloat())
    return (a.isDouble() || b.isDouble()) ? doubleType() : singleType();
  if (useDefaults && op == Op::Mul && defaultProd_) return scalarOf(defaultProd_);
  if (useDefaults && (op == Op::Add || op == Op::Sub) && defaultAccum_) return scalarOf(defaultAccum_);
  if (!a.isFixpt() && !b.isFixpt()) return promoteInt(a, b);
  Type fa = asFixpt(a), fb = asFixpt(b);
  const int sa = fa.isSigned(), sb = fb.isSigned();
  switch (op) {
    case Op::Mul:
      return fixptType(sa || sb, fa.bits() + fb.bits(), fa.fracLength() + fb.fracLength());
    case Op::Add:
    case Op::Sub: {
      const int fl = std::max(fa.fracLength(), fb.fracLength());
      const int ib = std::max(fa.bits() - fa.fracLength() - sa, fb.bits() - fb.fracLength() - sb) + 1;
      return fixptType(sa || sb, ib + fl + (sa || sb), fl);
    }
    default: return a.isFixpt() ? a : fa;
  }
}

// ---------------------------------------------------------------- arithmetic

Node *Builder::binary(Op op, Node *a, Node *b, Type t, bool useDefaults) {
  requireValue(a, "binary operation");
  requireValue(b, "binary operation");
  Type ta = a->type, tb = b->type;
  switch (op) {
    case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: case Op::Eq: case Op::Ne: {
      if (ta.isComplex() || tb.isComplex()) {
        if (op == Op::Eq)
          return binary(Op::LAnd, binary(Op::Eq, re(a), re(b)), binary(Op::Eq, im(a), im(b)));
        if (op == Op::Ne)
          return binary(Op::LOr, binary(Op::Ne, re(a), re(b)), binary(Op::Ne, im(a), im(b)));
        return binary(op, re(a), re(b));
      }
      if (!ta.isRealScalar() && !ta.isPointer()) fail("comparison of " + ta.describe());
      if (!tb.isRealScalar() && !tb.isPointer()) fail("comparison of " + tb.describe());
      return ctx_->newNode(op, boolType(), {a, b});
    }
    case Op::LAnd: case Op::LOr:
      if (!ta.isRealScalar() || !tb.isRealScalar()) fail("logical operation on non-scalars");
      return ctx_->newNode(op, boolType(), {a, b});
    case Op::BitAnd: case Op::BitOr: case Op::BitXor: case Op::Shl: case Op::ShrArith:
    case Op::ShrLogic: {
      if (!ta.isIntegerLike() || !tb.isIntegerLike())
        fail("bit operation on " + ta.describe() + " and " + tb.describe());
      const bool shift = op == Op::Shl || op == Op::ShrArith || op == Op::ShrLogic;
      if (shift && (tb.isFixpt() && tb.fracLength() != 0)) fail("shift count of fractional type");
      Type rt = t ? t : (ta.isFixpt() ? ta : (shift ? promoteInt(ta, ta) : promoteInt(ta, tb)));
      if (rt.isFixpt() && !shift && tb != rt) b = convert(b, rt);
      Node *n = ctx_->newNode(op, rt, {a, b});
      n->rounding = rounding_;
      n->overflow = 0;  // bit operations wrap by definition
      return n;
    }
    case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Mod: break;
    default: fail("binary() of a non-binary operation");
  }
  if (ta.isComplex() || tb.isComplex()) {
    if (op == Op::Mod) fail("modulo of complex values");
    if (op == Op::Mul) {
      if (ta.isComplex() && tb.isComplex()) return multiply(a, b, Type(), t ? scalarOf(t) : Type());
      Type p = t ? scalarOf(t) : arithmeticType(Op::Mul, ta, tb, useDefaults);
      if (ta.isComplex()) return makeComplex(binary(Op::Mul, re(a), b, p), binary(Op::Mul, im(a), b, p));
      return makeComplex(binary(Op::Mul, a, re(b), p), binary(Op::Mul, a, im(b), p));
    }
    if (op == Op::Div) {
      if (!t) t = arithmeticType(Op::Div, ta, tb, useDefaults);
      return divide(a, b, t);
    }
    Type p = t ? scalarOf(t) : arithmeticType(op, ta, tb, useDefaults);
    Node *r = binary(op, re(a), re(b), p, useDefaults);
    Node *i;
    if (ta.isComplex() && tb.isComplex()) i = binary(op, im(a), im(b), p, useDefaults);
    else if (ta.isComplex()) i = convert(im(a), p);
    else i = op == Op::Add ? convert(im(b), p) : unary(Op::Neg, im(b), p);
    return makeComplex(r, i, p);
  }
  if (!ta.isRealScalar() || !tb.isRealScalar())
    fail("arithmetic on " + ta.describe() + " and " + tb.describe());
  Type rt = t ? t : arithmeticType(op, ta, tb, useDefaults);
  if (rt.isComplex()) fail("real arithmetic into a complex type");
  if (op == Op::Mod && (rt.isFixpt() && rt.fracLength() != 0)) fail("modulo in a fractional type");
  if (rt.isFloat()) {
    a = convert(a, rt);
    b = convert(b, rt);
  }
  Node *n = ctx_->newNode(op, rt, {a, b});
  n->rounding = rounding_;
  n->overflow = overflow_;
  return n;
}

Node *Builder::multiply(Node *a, Node *b, Type prodT, Type accT) {
  requireValue(a, "multiply");
  requireValue(b, "multiply");
  if (!(a->type.isComplex() && b->type.isComplex())) {
    Type old = defaultProd_;
    if (prodT) defaultProd_ = prodT;
    Node *r = binary(Op::Mul, a, b, Type(), true);
    defaultProd_ = old;
    return r;
  }
  Type p = prodT ? scalarOf(prodT) : arithmeticType(Op::Mul, a->type, b->type, true);
  Type acc = accT ? scalarOf(accT) : arithmeticType(Op::Add, p, p, true);
  Node *rr = binary(Op::Mul, re(a), re(b), p);
  Node *ii = binary(Op::Mul, im(a), im(b), p);
  Node *ri = binary(Op::Mul, re(a), im(b), p);
  Node *ir = binary(Op::Mul, im(a), re(b), p);
  return makeComplex(binary(Op::Sub, rr, ii, acc), binary(Op::Add, ri, ir, acc), acc);
}

Node *Builder::normSq(Node *v, Type prodT, Type accT) {
  requireValue(v, "normSq");
  Type p = prodT ? scalarOf(prodT) : arithmeticType(Op::Mul, v->type, v->type, true);
  if (!v->type.isComplex()) return binary(Op::Mul, v, v, p);
  Type acc = accT ? scalarOf(accT) : arithmeticType(Op::Add, p, p, true);
  return binary(Op::Add, binary(Op::Mul, re(v), re(v), p), binary(Op::Mul, im(v), im(v), p), acc);
}

Node *Builder::divide(Node *a, Node *b, Type t) {
  requireValue(a, "division");
  requireValue(b, "division");
  if (!t) fail("division without a result type");
  Type part = scalarOf(t);
  if (b->type.isComplex()) {
    // a / b = a * conj(b) / |b|^2
    Node *num = a->type.isComplex() ? multiply(a, conj(b), Type())
                                    : makeComplex(binary(Op::Mul, a, re(b)), binary(Op::Mul, a, unary(Op::Neg, im(b))));
    Node *den = normSq(b);
    return makeComplex(binary(Op::Div, re(num), den, part), binary(Op::Div, im(num), den, part), part);
  }
  if (a->type.isComplex())
    return makeComplex(binary(Op::Div, re(a), b, part), binary(Op::Div, im(a), b, part), part);
  return binary(Op::Div, a, b, part);
}

Node *Builder::unary(Op op, Node *a, Type t) {
  requireValue(a, "unary operation");
  switch (op) {
    case Op::Not:
      if (!a->type.isRealScalar() && !a->type.isPointer()) fail("logical not of " + a->type.describe());
      return ctx_->newNode(Op::Not, boolType(), {a});
    case Op::BitNot: {
      if (!a->type.isIntegerLike()) fail("bit not of " + a->type.describe());
      Type rt = t ? t : (a->type.isFixpt() ? a->type : promoteInt(a->type, a->type));
      return ctx_->newNode(Op::BitNot, rt, {a});
    }
    case Op::Neg: {
      if (a->type.isComplex()) {
        Type p = t ? scalarOf(t) : a->type.base();
        return makeComplex(unary(Op::Neg, re(a), p), unary(Op::Neg, im(a), p), p);
      }
      if (!a->type.isRealScalar()) fail("negation of " + a->type.describe());
      Type rt = t ? t : (a->type.isBool() ? promoteInt(a->type, a->type) : a->type);
      if (rt.isFloat()) a = convert(a, rt);
      Node *n = ctx_->newNode(Op::Neg, rt, {a});
      n->rounding = rounding_;
      n->overflow = overflow_;
      return n;
    }
    default: fail("unary() of a non-unary operation");
  }
}

Node *Builder::select(Node *c, Node *a, Node *b, Type t) {
  requireValue(c, "condition");
  requireValue(a, "selection");
  requireValue(b, "selection");
  Type rt = t;
  if (!rt) {
    if (a->type == b->type) rt = a->type;
    else if (a->type.isComplex() || b->type.isComplex())
      rt = complexType(arithmeticType(Op::Add, a->type, b->type, false));
    else rt = arithmeticType(Op::Add, a->type, b->type, false);
  }
  return ctx_->newNode(Op::Select, rt, {c, convert(a, rt), convert(b, rt)});
}

Node *Builder::convert(Node *v, Type t) { return convert(v, t, rounding_, overflow_); }

Node *Builder::convert(Node *v, Type t, int rounding, int overflow) {
  requireValue(v, "conversion");
  if (!t) fail("conversion to a null type");
  if (v->type == t) return v;
  if (t.isComplex()) {
    if (v->type.isComplex())
      return makeComplex(convert(re(v), t.base(), rounding, overflow), convert(im(v), t.base(), rounding, overflow), t);
    return makeComplex(convert(v, t.base(), rounding, overflow), zeroOf(t.base()), t);
  }
  if (v->type.isComplex()) fail("conversion of a complex value to real " + t.describe());
  if (t.isPointer() && (v->type.isPointer() || v->type.isMatrix())) {
    if (v->type.isPointer() && v->type.base() == t.base()) return v;
    if (v->type.isMatrix() && v->type.base() == t.base()) return v;
    fail("conversion of " + v->type.describe() + " to " + t.describe());
  }
  if (!t.isRealScalar() || !v->type.isRealScalar())
    fail("conversion of " + v->type.describe() + " to " + t.describe());
  // Fold constants that are exact in the target.
  if (v->op == Op::Const) {
    if (v->type.isFloat() && t.isFloat() && (t.isDouble() || double(float(v->dval)) == v->dval ||
                                             std::isnan(v->dval)))
      return constant(v->dval, t);
    if (v->type.isInt() && t.isInt()) {
      const int w = t.bits();
      const bool fits = t.isSigned() ? (w == 64 || (v->ival >= -(int64_t(1) << (w - 1)) && v->ival < (int64_t(1) << (w - 1))))
                                     : (v->ival >= 0 && (w == 64 || v->ival < (int64_t(1) << w)));
      if (fits) return intConst(v->ival, t);
    }
  }
  Node *n = ctx_->newNode(Op::Convert, t, {v});
  n->rounding = rounding;
  n->overflow = overflow;
  return n;
}

Node *Builder::cast(Node *v, Type t) {
  requireValue(v, "cast");
  if (!t) fail("cast to a null type");
  if (v->type == t) return v;
  if (t.isComplex() || v->type.isComplex()) {
    if (!t.isComplex()) fail("cast of a complex value to a real type");
    return makeComplex(cast(re(v), t.base()), v->type.isComplex() ? cast(im(v), t.base()) : zeroOf(t.base()), t);
  }
  if (t.isFixpt() || v->type.isFixpt()) return convert(v, t);
  return ctx_->newNode(Op::Cast, t, {v});
}

Node *Builder::reinterpret(Node *v, Type t) {
  requireValue(v, "reinterpretation");
  Type from = v->type, to = t;
  if (from.isComplex() != to.isComplex()) fail("reinterpretation across complexity");
  if (from.isComplex())
    return makeComplex(reinterpret(re(v), to.base()), reinterpret(im(v), to.base()), to);
  if (!from.isIntegerLike() || !to.isIntegerLike())
    fail("reinterpretation of " + from.describe() + " as " + to.describe());
  return ctx_->newNode(Op::Reinterpret, to, {v});
}

Node *Builder::flatView(Node *v) {
  requireValue(v, "flat view");
  if (v->op == Op::FlatView || v->type.isPointer()) return v;
  if (!isLValue(v)) fail("flat view of a value that has no storage");
  Type e = v->type;
  while (e.isMatrix()) e = e.base();
  if (v->type.isPointer()) return v;
  return ctx_->newNode(Op::FlatView, pointerType(e), {v});
}

Node *Builder::addressOf(Node *v) {
  requireValue(v, "address");
  if (!isLValue(v)) fail("address of a value that has no storage");
  if (v->type.isMatrix()) return flatView(v);
  return ctx_->newNode(Op::AddressOf, pointerType(v->type), {v});
}

Node *Builder::deref(Node *v) {
  requireValue(v, "dereference");
  if (!v->type.isPointer()) fail("dereference of " + v->type.describe());
  return ctx_->newNode(Op::Deref, v->type.base(), {v});
}

Node *Builder::call(Function *f, std::vector<Node *> args) {
  if (!f) fail("call of a null function");
  if (args.size() != f->params.size())
    fail("call of '" + f->name + "' with " + std::to_string(args.size()) + " arguments, " +
         std::to_string(f->params.size()) + " expected");
  std::vector<Node *> conv;
  for (size_t i = 0; i < args.size(); ++i) {
    Type pt = f->params[i]->type;
    Node *a = args[i];
    if (!a) {
      if (!pt.isPointer()) fail("null argument " + std::to_string(i) + " of '" + f->name + "'");
      a = nullConst(pt);
    }
    requireValue(a, "argument");
    if (pt.isPointer()) {
      Type at = a->type;
      if (a->op == Op::NullPtr) a = nullConst(pt);
      else if (at.isMatrix()) a = flatView(a);
      else if (!at.isPointer()) fail("argument " + std::to_string(i) + " of '" + f->name + "' is no pointer");
      if (a->type.base() != pt.base() && !pt.base().isVoid() && !(at.isMatrix() && at.elementType() == pt.base().elementType()))
        fail("argument " + std::to_string(i) + " of '" + f->name + "': " + a->type.describe() + " for " + pt.describe());
      conv.push_back(a);
    } else {
      conv.push_back(convert(a, pt));
    }
  }
  Node *n = ctx_->newNode(Op::Call, f->ret, conv);
  n->fcn = f;
  return n;
}

// ---------------------------------------------------------------- statements

Stmt *Builder::assignStmt(Node *target, Node *value) {
  return assignStmt(target, value, rounding_, overflow_);
}

Stmt *Builder::assignStmt(Node *target, Node *value, int rounding, int overflow) {
  requireValue(value, "assignment");
  if (!isLValue(target)) fail("assignment to a value that has no storage");
  Type tt = target->type;
  if (tt.isMatrix()) {
    // Whole-vector assignment; a scalar or one-element source broadcasts.
    int64_t n = tt.count();
    if (n < 0 && value->type.isMatrix()) n = value->type.count();
    if (n < 0) fail("whole-vector assignment of unknown size");
    Stmt *blk = ctx_->newStmt(StmtKind::Block);
    tag(blk);
    Var *i = ctx_->newVar("cg_i", TypeFactory::targetIntType(), VarKind::Local, fcn_);
    Stmt *decl = ctx_->newStmt(StmtKind::Decl);
    decl->var = i;
    blk->body.push_back(decl);
    Stmt *loop = ctx_->newStmt(StmtKind::For);
    tag(loop);
    loop->init = assignStmt(ref(i), intConst(0));
    loop->a = binary(Op::Lt, ref(i), intConst(n));
    loop->step = assignStmt(ref(i), binary(Op::Add, ref(i), intConst(1), Type(), false));
    Node *src = value;
    if (value->type.isMatrix())
      src = value->type.count() == 1 ? element(value, intConst(0)) : element(value, ref(i));
    loop->body.push_back(assignStmt(element(target, ref(i)), src, rounding, overflow));
    blk->body.push_back(loop);
    return blk;
  }
  if (value->type.isMatrix()) {
    if (value->type.count() != 1) fail("assignment of a vector to a scalar");
    value = element(value, intConst(0));
  }
  Stmt *s = ctx_->newStmt(StmtKind::Assign);
  tag(s);
  s->a = target;
  s->b = convert(value, tt, rounding, overflow);
  s->rounding = rounding;
  s->overflow = overflow;
  return s;
}

Stmt *Builder::exprStmt(Node *e) {
  if (!e) fail("statement of a null expression");
  Stmt *s = ctx_->newStmt(StmtKind::Expr);
  tag(s);
  s->a = e;
  return s;
}

Stmt *Builder::commentStmt(const std::string &text) {
  Stmt *s = ctx_->newStmt(StmtKind::Comment);
  tag(s);
  s->text = text;
  return s;
}

Stmt *Builder::returnStmt(Node *v) {
  if (!fcn_) fail("return outside a function");
  Stmt *s = ctx_->newStmt(StmtKind::Return);
  tag(s);
  if (v) {
    if (fcn_->ret.isVoid()) fail("return of a value from void function '" + fcn_->name + "'");
    s->b = convert(v, fcn_->ret);
  } else if (!fcn_->ret.isVoid()) {
    fail("return without a value from '" + fcn_->name + "'");
  }
  return s;
}

std::vector<Stmt *> &Builder::currentBlock() {
  if (scopes_.empty()) fail("no function is open for construction");
  return *scopes_.back().block;
}

void Builder::append(Stmt *s) {
  if (!s) fail("append of a null statement");
  currentBlock().push_back(s);
}

Var *Builder::declareLocal(const std::string &name, Type t, Node *init) {
  if (!fcn_) fail("local '" + name + "' outside a function");
  Var *v = ctx_->newVar(name, t, VarKind::Local, fcn_);
  Stmt *d = ctx_->newStmt(StmtKind::Decl);
  tag(d);
  d->var = v;
  append(d);
  if (init) {
    if (t.isMatrix()) append(assignStmt(ref(v), init));
    else d->b = convert(init, t);
  }
  return v;
}

void Builder::beginFor(Stmt *init, Node *cond, Stmt *step) {
  Stmt *s = ctx_->newStmt(StmtKind::For);
  tag(s);
  s->init = init;
  s->a = cond ? requireValue(cond, "loop condition") : nullptr;
  s->step = step;
  append(s);
  scopes_.push_back({StmtKind::For, s, &s->body});
}

void Builder::endFor() {
  if (scopes_.size() < 2 || scopes_.back().kind != StmtKind::For) fail("endFor without an open for loop");
  scopes_.pop_back();
}

void Builder::beginWhile(Node *cond) {
  Stmt *s = ctx_->newStmt(StmtKind::While);
  tag(s);
  s->a = cond ? requireValue(cond, "while condition") : nullptr;
  append(s);
  scopes_.push_back({StmtKind::While, s, &s->body});
}

void Builder::setWhileCondition(Node *cond) {
  if (scopes_.size() < 2 || scopes_.back().kind != StmtKind::While) fail("while condition without an open while loop");
  scopes_.back().stmt->a = requireValue(cond, "while condition");
}

Builder::InsertPoint Builder::saveInsertPoint() const {
  InsertPoint p;
  p.fcn = fcn_;
  for (const Scope &s : scopes_) p.scopes.push_back({static_cast<int>(s.kind), {s.stmt, s.block}});
  return p;
}

void Builder::restoreInsertPoint(const InsertPoint &p) {
  fcn_ = p.fcn;
  scopes_.clear();
  for (const auto &s : p.scopes) scopes_.push_back({static_cast<StmtKind>(s.first), s.second.first, s.second.second});
}

void Builder::endWhile() {
  if (scopes_.size() < 2 || scopes_.back().kind != StmtKind::While) fail("endWhile without an open while loop");
  if (!scopes_.back().stmt->a) fail("while loop without a condition");
  scopes_.pop_back();
}

void Builder::beginDoWhile() {
  Stmt *s = ctx_->newStmt(StmtKind::DoWhile);
  tag(s);
  append(s);
  scopes_.push_back({StmtKind::DoWhile, s, &s->body});
}

void Builder::endDoWhile(Node *cond) {
  if (scopes_.size() < 2 || scopes_.back().kind != StmtKind::DoWhile) fail("endDoWhile without an open do-while loop");
  scopes_.back().stmt->a = requireValue(cond, "do-while condition");
  scopes_.pop_back();
}

void Builder::beginIf(Node *cond) {
  Stmt *s = ctx_->newStmt(StmtKind::If);
  tag(s);
  s->branches.emplace_back(requireValue(cond, "if condition"), std::vector<Stmt *>{});
  append(s);
  scopes_.push_back({StmtKind::If, s, &s->branches.back().second});
}

void Builder::beginElseIf(Node *cond) {
  if (scopes_.size() < 2 || scopes_.back().kind != StmtKind::If || scopes_.back().stmt->hasElse)
    fail("else-if without an open if");
  Stmt *s = scopes_.back().stmt;
  s->branches.emplace_back(requireValue(cond, "else-if condition"), std::vector<Stmt *>{});
  scopes_.back().block = &s->branches.back().second;
}

void Builder::beginElse() {
  if (scopes_.size() < 2 || scopes_.back().kind != StmtKind::If || scopes_.back().stmt->hasElse)
    fail("else without an open if");
  Stmt *s = scopes_.back().stmt;
  s->hasElse = true;
  scopes_.back().block = &s->elseBody;
}

void Builder::endIf() {
  if (scopes_.size() < 2 || scopes_.back().kind != StmtKind::If) fail("endIf without an open if");
  scopes_.pop_back();
}

}  // namespace CG
