// Value and reference handles of the IR with their operators. A handle is a node and the builder
// that made it; operators build nodes through that builder, so products and sums take its default
// product and accumulator types and conversions its rounding and overflow modes.
//
// Assignment operators (=, +=, -=, *=, /=) and the pre-increment and pre-decrement operators of a
// reference do not change the handle: they return a Statement, which the caller appends (or uses
// as the initial or step statement of a loop). Copy construction copies the handle; use rebind()
// to make a reference handle designate something else.
#pragma once

#include <cstdint>
#include <vector>

#include "cg/builder.h"

namespace CG {

class Statement {
 public:
  Statement() = default;
  Statement(Stmt *s, Builder *b) : s_(s), b_(b) {}
  Stmt *stmt() const { return s_; }
  Builder *builder() const { return b_; }
  explicit operator bool() const { return s_ != nullptr; }

 private:
  Stmt *s_ = nullptr;
  Builder *b_ = nullptr;
};

class GenericVal {
 public:
  GenericVal() = default;
  GenericVal(Node *n, Builder *b) : n_(n), b_(b) {}
  Node *node() const { return n_; }
  Builder *builder() const { return b_; }
  bool isNull() const { return n_ == nullptr; }
  Type getValType() const { return n_ ? n_->type : Type(); }
  // The null argument: passed for a pointer parameter it prints as NULL.
  static GenericVal getNullArg() { return GenericVal(); }

 protected:
  Node *n_ = nullptr;
  Builder *b_ = nullptr;
};

using ExprHRef = GenericVal;

class IdxVal;

// A numeric r-value.
class NumVal : public GenericVal {
 public:
  NumVal() = default;
  NumVal(Node *n, Builder *b) : GenericVal(n, b) {}
  explicit NumVal(const IdxVal &v);
  NumVal operator[](const IdxVal &i) const;
  NumVal operator[](int64_t i) const;
  NumVal re() const;
  NumVal im() const;
};

// An index (integer or boolean) r-value; comparisons yield index values.
class IdxVal : public GenericVal {
 public:
  IdxVal() = default;
  IdxVal(Node *n, Builder *b) : GenericVal(n, b) {}
  IdxVal operator[](const IdxVal &i) const;
  IdxVal operator[](int64_t i) const;
};

// A numeric l-value.
class NumRef : public NumVal {
 public:
  NumRef() = default;
  NumRef(Node *n, Builder *b);
  NumRef(const NumRef &) = default;
  void rebind(const NumRef &o) { n_ = o.n_, b_ = o.b_; }

  Statement operator=(const NumRef &v) const;
  Statement operator=(const NumVal &v) const;
  Statement operator=(const IdxVal &v) const;
  Statement operator=(double v) const;
  Statement operator+=(const NumVal &v) const;
  Statement operator-=(const NumVal &v) const;
  Statement operator*=(const NumVal &v) const;
  Statement operator/=(const NumVal &v) const;
  Statement operator+=(double v) const;
  Statement operator-=(double v) const;
  Statement operator++() const;
  Statement operator--() const;
  NumRef operator[](const IdxVal &i) const;
  NumRef operator[](int64_t i) const;
  NumRef re() const;
  NumRef im() const;
};

// An index l-value.
class IdxRef : public IdxVal {
 public:
  IdxRef() = default;
  IdxRef(Node *n, Builder *b);
  IdxRef(const IdxRef &) = default;
  void rebind(const IdxRef &o) { n_ = o.n_, b_ = o.b_; }

  Statement operator=(const IdxRef &v) const;
  Statement operator=(const IdxVal &v) const;
  Statement operator=(const NumVal &v) const;
  Statement operator=(int64_t v) const;
  Statement operator+=(const IdxVal &v) const;
  Statement operator-=(const IdxVal &v) const;
  Statement operator+=(int64_t v) const;
  Statement operator-=(int64_t v) const;
  Statement operator++() const;
  Statement operator--() const;
  IdxRef operator[](const IdxVal &i) const;
  IdxRef operator[](int64_t i) const;
};

// Arithmetic. Index with index stays index (C promotion, no default types); anything with a
// numeric value is numeric. Constants take the type of the other operand when exact in it.
#define CG_DECLARE_ARITH(OP)                                   \
  IdxVal operator OP(const IdxVal &a, const IdxVal &b);        \
  IdxVal operator OP(const IdxVal &a, int64_t b);              \
  IdxVal operator OP(int64_t a, const IdxVal &b);              \
  NumVal operator OP(const NumVal &a, const NumVal &b);        \
  NumVal operator OP(const NumVal &a, const IdxVal &b);        \
  NumVal operator OP(const IdxVal &a, const NumVal &b);        \
  NumVal operator OP(const NumVal &a, double b);               \
  NumVal operator OP(double a, const NumVal &b);
CG_DECLARE_ARITH(+)
CG_DECLARE_ARITH(-)
CG_DECLARE_ARITH(*)
CG_DECLARE_ARITH(/)
#undef CG_DECLARE_ARITH
IdxVal operator%(const IdxVal &a, const IdxVal &b);
IdxVal operator%(const IdxVal &a, int64_t b);

#define CG_DECLARE_CMP(OP)                                     \
  IdxVal operator OP(const IdxVal &a, const IdxVal &b);        \
  IdxVal operator OP(const IdxVal &a, int64_t b);              \
  IdxVal operator OP(const NumVal &a, const NumVal &b);        \
  IdxVal operator OP(const NumVal &a, const IdxVal &b);        \
  IdxVal operator OP(const IdxVal &a, const NumVal &b);        \
  IdxVal operator OP(const NumVal &a, double b);
CG_DECLARE_CMP(<)
CG_DECLARE_CMP(<=)
CG_DECLARE_CMP(>)
CG_DECLARE_CMP(>=)
CG_DECLARE_CMP(==)
CG_DECLARE_CMP(!=)
#undef CG_DECLARE_CMP

IdxVal operator&&(const IdxVal &a, const IdxVal &b);
IdxVal operator||(const IdxVal &a, const IdxVal &b);
IdxVal operator!(const IdxVal &a);
IdxVal operator!(const NumVal &a);
IdxVal operator&(const IdxVal &a, const IdxVal &b);
IdxVal operator&(const IdxVal &a, int64_t b);
IdxVal operator|(const IdxVal &a, const IdxVal &b);
IdxVal operator|(const IdxVal &a, int64_t b);
IdxVal operator^(const IdxVal &a, const IdxVal &b);
IdxVal operator^(const IdxVal &a, int64_t b);
IdxVal operator~(const IdxVal &a);
IdxVal operator<<(const IdxVal &a, const IdxVal &n);
IdxVal operator<<(const IdxVal &a, int64_t n);
// Arithmetic shift to the right (sign fill).
IdxVal operator>>(const IdxVal &a, const IdxVal &n);
IdxVal operator>>(const IdxVal &a, int64_t n);
IdxVal operator-(const IdxVal &a);
NumVal operator-(const NumVal &a);

NumVal re(const NumVal &v);
NumVal im(const NumVal &v);

}  // namespace CG
