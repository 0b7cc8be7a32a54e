// The one builder behind every construction API: it types and folds expression nodes, lowers
// complex arithmetic into component operations, and appends statements at an insertion point that
// loops and conditionals open and close.
#pragma once

#include <string>
#include <vector>

#include "cg/ir.h"

namespace CG {

class Builder {
 public:
  Builder(Ctx *ctx, Function *fcn, int rounding, int overflow);
  virtual ~Builder();

  Ctx *irCtx() const { return ctx_; }
  Function *function() const { return fcn_; }
  // Sets the function being built; the insertion point moves to the end of its body.
  void setFunction(Function *fcn);
  bool hasOpenScopes() const { return scopes_.size() > 1; }

  int roundingMode() const { return rounding_; }
  int overflowMode() const { return overflow_; }
  void setRoundingMode(int r);
  void setOverflowMode(int o);
  Type defaultProdType() const { return defaultProd_; }
  Type defaultAccumType() const { return defaultAccum_; }
  Type setDefaultProdType(Type t);   // returns the previous type
  Type setDefaultAccumType(Type t);  // returns the previous type

  // Source tag given to the statements appended next.
  void setSource(const char *file, int line);

  // --- expressions ---
  Node *constant(double v, Type t);  // real-world value v in type t (exact or refused)
  Node *intConst(int64_t v, Type t = TypeFactory::targetIntType());
  Node *boolConst(bool v);
  Node *stringConst(const std::string &s);
  Node *nullConst(Type pointerType);
  Node *ref(Var *v);
  Node *element(Node *base, Node *index);
  Node *re(Node *v);
  Node *im(Node *v);
  Node *field(Node *v, const std::string &name);
  Node *makeComplex(Node *re, Node *im, Type t = Type());
  Node *conj(Node *v);
  // Arithmetic, comparisons, logic and bit operations. `t` null: the type rules of the builder
  // (floats: the wider float; integers: C promotion; fixed point: the default product or
  // accumulator type when set and `useDefaults`, else full precision).
  Node *binary(Op op, Node *a, Node *b, Type t = Type(), bool useDefaults = true);
  Node *unary(Op op, Node *a, Type t = Type());
  Node *select(Node *c, Node *a, Node *b, Type t = Type());
  // Complex products with explicit product and accumulator types (null: the rules above).
  Node *multiply(Node *a, Node *b, Type prodT, Type accT = Type());
  Node *divide(Node *a, Node *b, Type t);
  Node *normSq(Node *v, Type prodT = Type(), Type accT = Type());
  // Conversion with this builder's rounding and overflow modes.
  Node *convert(Node *v, Type t);
  Node *convert(Node *v, Type t, int rounding, int overflow);
  Node *cast(Node *v, Type t);
  Node *reinterpret(Node *v, Type t);
  Node *flatView(Node *v);
  Node *addressOf(Node *v);
  Node *deref(Node *v);
  Node *call(Function *f, std::vector<Node *> args);

  // --- statements (made, not appended) ---
  Stmt *assignStmt(Node *target, Node *value);
  Stmt *assignStmt(Node *target, Node *value, int rounding, int overflow);
  Stmt *exprStmt(Node *e);
  Stmt *commentStmt(const std::string &text);
  Stmt *returnStmt(Node *v);

  // --- insertion ---
  void append(Stmt *s);
  Var *declareLocal(const std::string &name, Type t, Node *init);
  void beginFor(Stmt *init, Node *cond, Stmt *step);
  void endFor();
  void beginWhile(Node *cond);
  void endWhile();
  void beginDoWhile();
  void endDoWhile(Node *cond);
  void beginIf(Node *cond);
  void beginElseIf(Node *cond);
  void beginElse();
  void endIf();
  // Sets the condition of the innermost open while loop (opened with a null condition).
  void setWhileCondition(Node *cond);
  // Insertion points saved and restored around task sections.
  struct InsertPoint {
    Function *fcn = nullptr;
    std::vector<std::pair<int, std::pair<Stmt *, std::vector<Stmt *> *>>> scopes;
  };
  InsertPoint saveInsertPoint() const;
  void restoreInsertPoint(const InsertPoint &p);
  // The statements appended so far at the current insertion point.
  std::vector<Stmt *> &currentBlock();

  // Type rule helpers.
  Type arithmeticType(Op op, Type a, Type b, bool useDefaults) const;
  static Type promoteInt(Type a, Type b);
  static Type scalarOf(Type t) { return t.isComplex() ? t.base() : t; }

 protected:
  struct Scope {
    StmtKind kind;
    Stmt *stmt;
    std::vector<Stmt *> *block;
  };
  Node *requireValue(Node *v, const char *what) const;
  Node *zeroOf(Type t);
  void tag(Stmt *s);

  Ctx *ctx_;
  Function *fcn_;
  int rounding_;
  int overflow_;
  Type defaultProd_;
  Type defaultAccum_;
  std::vector<Scope> scopes_;
  std::string srcFile_;
  int srcLine_ = 0;
};

// Whether a node designates storage that can be assigned.
bool isLValue(const Node *n);

}  // namespace CG
