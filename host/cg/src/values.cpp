#include "cg/values.h"

#include <cmath>

#include "cg/errors.h"

namespace CG {

namespace {

Builder *builderOf(const GenericVal &a, const GenericVal &b = GenericVal()) {
  Builder *x = a.builder() ? a.builder() : b.builder();
  if (!x) fail("operation on null handles");
  if (a.builder() && b.builder() && a.builder()->irCtx() != b.builder()->irCtx())
    fail("operation on handles of different code units");
  if (a.builder() && a.isNull()) fail("operation on a null value");
  if (b.builder() && b.isNull()) fail("operation on a null value");
  return x;
}

Node *need(const GenericVal &v) {
  if (v.isNull()) fail("operation on a null value");
  return v.node();
}

// A numeric constant for an operation with a value of type `other`: that type when exact in it.
Node *numConstFor(Builder *b, double v, Type other) {
  Type s = other.scalarBase();
  if (s.isFloat()) return b->constant(v, s);
  if (s.isIntegerLike() && s.bits() <= 64) {
    try {
      return b->constant(v, s.isBool() ? TypeFactory::targetIntType() : s);
    } catch (const CodeGenError &) {
    }
  }
  return b->constant(v, TypeFactory::doubleType());
}

Node *idxConstFor(Builder *b, int64_t v, Type other) {
  Type s = other.isIntegerLike() && !other.isFixpt() && !other.isBool() ? other : TypeFactory::targetIntType();
  try {
    return b->constant(static_cast<double>(v), s);
  } catch (const CodeGenError &) {
  }
  if (v >= INT32_MIN && v <= INT32_MAX) return b->intConst(v);
  return b->intConst(v, TypeFactory::intType(64, true));
}

}  // namespace

// ------------------------------------------------------------------ element access, parts

NumVal::NumVal(const IdxVal &v) : GenericVal(v.node(), v.builder()) {}

NumVal NumVal::operator[](const IdxVal &i) const {
  Builder *b = builderOf(*this, i);
  return NumVal(b->element(need(*this), need(i)), b);
}
NumVal NumVal::operator[](int64_t i) const {
  Builder *b = builderOf(*this);
  return NumVal(b->element(need(*this), b->intConst(i)), b);
}
NumVal NumVal::re() const { return NumVal(builderOf(*this)->re(need(*this)), b_); }
NumVal NumVal::im() const { return NumVal(builderOf(*this)->im(need(*this)), b_); }

IdxVal IdxVal::operator[](const IdxVal &i) const {
  Builder *b = builderOf(*this, i);
  return IdxVal(b->element(need(*this), need(i)), b);
}
IdxVal IdxVal::operator[](int64_t i) const {
  Builder *b = builderOf(*this);
  return IdxVal(b->element(need(*this), b->intConst(i)), b);
}

// Whether a reference can be assigned is checked when an assignment is built (read-only
// pointer arguments give references that can only be read).
NumRef::NumRef(Node *n, Builder *b) : NumVal(n, b) {}
IdxRef::IdxRef(Node *n, Builder *b) : IdxVal(n, b) {}

NumRef NumRef::operator[](const IdxVal &i) const {
  Builder *b = builderOf(*this, i);
  return NumRef(b->element(need(*this), need(i)), b);
}
NumRef NumRef::operator[](int64_t i) const {
  Builder *b = builderOf(*this);
  return NumRef(b->element(need(*this), b->intConst(i)), b);
}
NumRef NumRef::re() const {
  Builder *b = builderOf(*this);
  Node *n = need(*this);
  if (!n->type.isComplex()) return *this;
  return NumRef(b->re(n), b);
}
NumRef NumRef::im() const {
  Builder *b = builderOf(*this);
  Node *n = need(*this);
  if (!n->type.isComplex()) fail("imaginary part of a real reference");
  return NumRef(b->im(n), b);
}

IdxRef IdxRef::operator[](const IdxVal &i) const {
  Builder *b = builderOf(*this, i);
  return IdxRef(b->element(need(*this), need(i)), b);
}
IdxRef IdxRef::operator[](int64_t i) const {
  Builder *b = builderOf(*this);
  return IdxRef(b->element(need(*this), b->intConst(i)), b);
}

NumVal re(const NumVal &v) { return v.re(); }
NumVal im(const NumVal &v) { return v.im(); }

// ------------------------------------------------------------------ assignments

namespace {
Statement assign(const GenericVal &target, Node *value, Builder *b) {
  return Statement(b->assignStmt(need(target), value), b);
}
// a op= b: b is first converted into a's type, the exact result then takes a's type with a's
// overflow mode.
Statement compound(const GenericVal &target, Op op, Node *v, Builder *b) {
  Node *t = need(target);
  Type tt = t->type;
  Node *rhs = op == Op::Add || op == Op::Sub ? b->convert(v, tt) : v;
  Node *sum = op == Op::Add || op == Op::Sub ? b->binary(op, t, rhs, tt, false)
                                             : b->binary(op, t, rhs, Type(), false);
  return Statement(b->assignStmt(t, sum), b);
}
}  // namespace

Statement NumRef::operator=(const NumRef &v) const { return assign(*this, need(v), builderOf(*this, v)); }
Statement NumRef::operator=(const NumVal &v) const { return assign(*this, need(v), builderOf(*this, v)); }
Statement NumRef::operator=(const IdxVal &v) const { return assign(*this, need(v), builderOf(*this, v)); }
Statement NumRef::operator=(double v) const {
  Builder *b = builderOf(*this);
  return assign(*this, numConstFor(b, v, need(*this)->type), b);
}
Statement NumRef::operator+=(const NumVal &v) const { return compound(*this, Op::Add, need(v), builderOf(*this, v)); }
Statement NumRef::operator-=(const NumVal &v) const { return compound(*this, Op::Sub, need(v), builderOf(*this, v)); }
Statement NumRef::operator*=(const NumVal &v) const { return compound(*this, Op::Mul, need(v), builderOf(*this, v)); }
Statement NumRef::operator/=(const NumVal &v) const {
  Builder *b = builderOf(*this, v);
  return Statement(b->assignStmt(need(*this), b->divide(need(*this), need(v), need(*this)->type)), b);
}
Statement NumRef::operator+=(double v) const {
  Builder *b = builderOf(*this);
  return compound(*this, Op::Add, numConstFor(b, v, need(*this)->type), b);
}
Statement NumRef::operator-=(double v) const {
  Builder *b = builderOf(*this);
  return compound(*this, Op::Sub, numConstFor(b, v, need(*this)->type), b);
}
Statement NumRef::operator++() const { return *this += 1.0; }
Statement NumRef::operator--() const { return *this -= 1.0; }

Statement IdxRef::operator=(const IdxRef &v) const { return assign(*this, need(v), builderOf(*this, v)); }
Statement IdxRef::operator=(const IdxVal &v) const { return assign(*this, need(v), builderOf(*this, v)); }
Statement IdxRef::operator=(const NumVal &v) const { return assign(*this, need(v), builderOf(*this, v)); }
Statement IdxRef::operator=(int64_t v) const {
  Builder *b = builderOf(*this);
  return assign(*this, idxConstFor(b, v, need(*this)->type), b);
}
Statement IdxRef::operator+=(const IdxVal &v) const { return compound(*this, Op::Add, need(v), builderOf(*this, v)); }
Statement IdxRef::operator-=(const IdxVal &v) const { return compound(*this, Op::Sub, need(v), builderOf(*this, v)); }
Statement IdxRef::operator+=(int64_t v) const {
  Builder *b = builderOf(*this);
  return compound(*this, Op::Add, idxConstFor(b, v, need(*this)->type), b);
}
Statement IdxRef::operator-=(int64_t v) const {
  Builder *b = builderOf(*this);
  return compound(*this, Op::Sub, idxConstFor(b, v, need(*this)->type), b);
}
Statement IdxRef::operator++() const { return *this += int64_t(1); }
Statement IdxRef::operator--() const { return *this -= int64_t(1); }

// ------------------------------------------------------------------ operators

namespace {
Op arithOp(char c) {
  switch (c) {
    case '+': return Op::Add;
    case '-': return Op::Sub;
    case '*': return Op::Mul;
    default: return Op::Div;
  }
}

NumVal numBinary(Op op, const GenericVal &a, const GenericVal &b) {
  Builder *bb = builderOf(a, b);
  Node *x = need(a), *y = need(b);
  if (op == Op::Div) {
    Type t = bb->arithmeticType(Op::Div, x->type, y->type, true);
    if (x->type.isComplex() || y->type.isComplex()) t = TypeFactory::complexType(t);
    if (x->type.isFixpt() || y->type.isFixpt() || x->type.scalarBase().isFixpt()) t = x->type;
    return NumVal(bb->divide(x, y, t), bb);
  }
  return NumVal(bb->binary(op, x, y), bb);
}

IdxVal idxBinary(Op op, const GenericVal &a, const GenericVal &b) {
  Builder *bb = builderOf(a, b);
  return IdxVal(bb->binary(op, need(a), need(b), Type(), false), bb);
}
}  // namespace

#define CG_DEFINE_ARITH(OP, C)                                                                 \
  IdxVal operator OP(const IdxVal &a, const IdxVal &b) { return idxBinary(arithOp(C), a, b); } \
  IdxVal operator OP(const IdxVal &a, int64_t b) {                                            \
    Builder *bb = builderOf(a);                                                               \
    return idxBinary(arithOp(C), a, IdxVal(idxConstFor(bb, b, need(a)->type), bb));           \
  }                                                                                           \
  IdxVal operator OP(int64_t a, const IdxVal &b) {                                            \
    Builder *bb = builderOf(b);                                                               \
    return idxBinary(arithOp(C), IdxVal(idxConstFor(bb, a, need(b)->type), bb), b);           \
  }                                                                                           \
  NumVal operator OP(const NumVal &a, const NumVal &b) { return numBinary(arithOp(C), a, b); } \
  NumVal operator OP(const NumVal &a, const IdxVal &b) { return numBinary(arithOp(C), a, b); } \
  NumVal operator OP(const IdxVal &a, const NumVal &b) { return numBinary(arithOp(C), a, b); } \
  NumVal operator OP(const NumVal &a, double b) {                                             \
    Builder *bb = builderOf(a);                                                               \
    return numBinary(arithOp(C), a, NumVal(numConstFor(bb, b, need(a)->type), bb));           \
  }                                                                                           \
  NumVal operator OP(double a, const NumVal &b) {                                             \
    Builder *bb = builderOf(b);                                                               \
    return numBinary(arithOp(C), NumVal(numConstFor(bb, a, need(b)->type), bb), b);           \
  }
CG_DEFINE_ARITH(+, '+')
CG_DEFINE_ARITH(-, '-')
CG_DEFINE_ARITH(*, '*')
CG_DEFINE_ARITH(/, '/')
#undef CG_DEFINE_ARITH

IdxVal operator%(const IdxVal &a, const IdxVal &b) { return idxBinary(Op::Mod, a, b); }
IdxVal operator%(const IdxVal &a, int64_t b) {
  Builder *bb = builderOf(a);
  return idxBinary(Op::Mod, a, IdxVal(idxConstFor(bb, b, need(a)->type), bb));
}

#define CG_DEFINE_CMP(OP, O)                                                                  \
  IdxVal operator OP(const IdxVal &a, const IdxVal &b) { return idxBinary(O, a, b); }         \
  IdxVal operator OP(const IdxVal &a, int64_t b) {                                            \
    Builder *bb = builderOf(a);                                                               \
    return idxBinary(O, a, IdxVal(idxConstFor(bb, b, need(a)->type), bb));                    \
  }                                                                                           \
  IdxVal operator OP(const NumVal &a, const NumVal &b) { return idxBinary(O, a, b); }         \
  IdxVal operator OP(const NumVal &a, const IdxVal &b) { return idxBinary(O, a, b); }         \
  IdxVal operator OP(const IdxVal &a, const NumVal &b) { return idxBinary(O, a, b); }         \
  IdxVal operator OP(const NumVal &a, double b) {                                             \
    Builder *bb = builderOf(a);                                                               \
    return idxBinary(O, a, NumVal(numConstFor(bb, b, need(a)->type), bb));                    \
  }
CG_DEFINE_CMP(<, Op::Lt)
CG_DEFINE_CMP(<=, Op::Le)
CG_DEFINE_CMP(>, Op::Gt)
CG_DEFINE_CMP(>=, Op::Ge)
CG_DEFINE_CMP(==, Op::Eq)
CG_DEFINE_CMP(!=, Op::Ne)
#undef CG_DEFINE_CMP

IdxVal operator&&(const IdxVal &a, const IdxVal &b) { return idxBinary(Op::LAnd, a, b); }
IdxVal operator||(const IdxVal &a, const IdxVal &b) { return idxBinary(Op::LOr, a, b); }
IdxVal operator!(const IdxVal &a) {
  Builder *b = builderOf(a);
  return IdxVal(b->unary(Op::Not, need(a)), b);
}
IdxVal operator!(const NumVal &a) {
  Builder *b = builderOf(a);
  return IdxVal(b->unary(Op::Not, need(a)), b);
}

#define CG_DEFINE_BITS(OP, O)                                                                 \
  IdxVal operator OP(const IdxVal &a, const IdxVal &b) { return idxBinary(O, a, b); }         \
  IdxVal operator OP(const IdxVal &a, int64_t b) {                                            \
    Builder *bb = builderOf(a);                                                               \
    return idxBinary(O, a, IdxVal(idxConstFor(bb, b, need(a)->type), bb));                    \
  }
CG_DEFINE_BITS(&, Op::BitAnd)
CG_DEFINE_BITS(|, Op::BitOr)
CG_DEFINE_BITS(^, Op::BitXor)
CG_DEFINE_BITS(<<, Op::Shl)
CG_DEFINE_BITS(>>, Op::ShrArith)
#undef CG_DEFINE_BITS

IdxVal operator~(const IdxVal &a) {
  Builder *b = builderOf(a);
  return IdxVal(b->unary(Op::BitNot, need(a)), b);
}
IdxVal operator-(const IdxVal &a) {
  Builder *b = builderOf(a);
  Node *n = need(a);
  return IdxVal(b->unary(Op::Neg, n, n->type.isBool() ? TypeFactory::targetIntType() : Type()), b);
}
NumVal operator-(const NumVal &a) {
  Builder *b = builderOf(a);
  return NumVal(b->unary(Op::Neg, need(a)), b);
}

}  // namespace CG
