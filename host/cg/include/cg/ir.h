// The code-generation IR: expression nodes, variables, statements, functions and the per-model
// code unit that owns them all.
//
// Contract of the operations (what the printer must reproduce exactly):
// - Every node has a result type. Arithmetic nodes compute the exact mathematical result of their
//   operands' values and convert it into the node's type: floats with one IEEE rounding in the
//   node's type (operands are first converted to that type), integers and fixed point with the
//   node's rounding and overflow codes (rounding 0 zero, 1 nearest ties up, 2 ceiling, 3 floor,
//   4 simplest, 5 round ties away, 6 convergent; overflow 0 wrap, 1 saturate).
// - Integer division by zero gives the largest value for a positive numerator, the smallest for a
//   negative one and 0 for 0; Mod is the C remainder (sign of the numerator) and x Mod 0 is x.
// - Shifts: ShrArith fills with the sign, ShrLogic with zeros, Shl drops high bits; counts at or
//   above the width give 0 (or -1 for ShrArith of a negative value).
// - Operands are evaluated left to right; expressions have no side effects except Call.
// - An element index lies inside its array: an access outside has no meaning (as in C), which
//   the printer relies on when it derives value ranges from indexes.
// Complex arithmetic is lowered by the builders into MakeComplex of component operations, so the
// printer never sees a complex Add, Mul or Div.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cg/types.h"

namespace CG {

enum class Op {
  Const,        // numeric constant: ival (Bool, Int, Fixpt stored integer) or dval (Float)
  Str,          // string constant (char pointer), text
  NullPtr,      // null pointer of the node's pointer type
  VarRef,       // the variable `var`
  Element,      // in[0][in[1]]: flat element of a matrix or pointer
  Re,           // real part of a complex value (an l-value when in[0] is)
  Im,           // imaginary part
  Field,        // member `text` of a struct value
  Deref,        // *in[0]
  AddressOf,    // &in[0]
  FlatView,     // in[0] seen as a flat pointer to its elements (static singleton matrix view)
  Convert,      // in[0] converted to the node's type with rounding and overflow
  Cast,         // explicit C-style cast: floats to integers truncate toward zero and saturate
  Reinterpret,  // the stored integer of in[0] read as the stored integer of the node's type
  Neg, Not, BitNot,
  Add, Sub, Mul, Div, Mod,
  Lt, Le, Gt, Ge, Eq, Ne,
  LAnd, LOr,
  BitAnd, BitOr, BitXor,
  Shl, ShrArith, ShrLogic,
  Select,       // in[0] ? in[1] : in[2]
  MakeComplex,  // {in[0], in[1]}
  Call,         // fcn(in...)
  Wrapper,      // transparent one-operand wrapper
};

struct Var;
struct Function;
struct Stmt;

struct Node {
  Op op = Op::Const;
  Type type;
  std::vector<Node *> in;
  // Consumer link: the node whose input `parentIndex` this node is (the last one set).
  Node *parent = nullptr;
  int parentIndex = -1;
  int rounding = 3;
  int overflow = 0;
  int64_t ival = 0;  // Const of integer grid types (stored integer; Fixpt up to 64 bits)
  double dval = 0;   // Const of Float types
  std::string text;  // Str, Field
  Var *var = nullptr;
  Function *fcn = nullptr;
  int legacyCode = 0;  // the node-API operation code it was built with, when any
};

enum class VarKind { Local, Param, Global };

struct Var {
  std::string name;  // requested name; the printer makes it distinct
  Type type;
  VarKind kind = VarKind::Local;
  Function *owner = nullptr;
  // Global storage: number of elements of its C array (0: a plain scalar). A scalar-typed
  // global with storageCount >= 1 is element 0 of its array.
  int64_t storageCount = 0;
  bool isExternGlobal = false;      // declared, defined elsewhere
  // Global storage the program takes from the heap: declared as a pointer to its storage and
  // referred to as (*name) (see storageExpression), so that its size and address read as those
  // of a static array.
  bool onHeap = false;
  std::vector<double> arrayInit;    // constant initial values of array locals and globals
  std::vector<uint8_t> initBytes;   // globals: byte image of the storage at program start
  std::string stringInit;           // initial value of char-array locals
  bool hasStringInit = false;
  int id = 0;
};

enum class StmtKind { Expr, Assign, Decl, For, While, DoWhile, If, Comment, Return, Block };

struct Stmt {
  StmtKind kind = StmtKind::Expr;
  Node *a = nullptr;  // Expr: the expression; Assign: target; For/While/DoWhile: condition
  Node *b = nullptr;  // Assign: value; Decl: initial value; Return: value
  int rounding = 3;
  int overflow = 0;
  Var *var = nullptr;  // Decl
  Stmt *init = nullptr;
  Stmt *step = nullptr;
  std::vector<Stmt *> body;                                    // For, While, DoWhile, Block
  std::vector<std::pair<Node *, std::vector<Stmt *>>> branches;  // If and else-ifs
  std::vector<Stmt *> elseBody;
  bool hasElse = false;
  std::string text;  // Comment
  std::string srcFile;
  int srcLine = 0;
};

enum class FcnKind { Defined, Extern, Intrinsic, Harness };

class Ctx;

struct Function {
  Ctx *owner = nullptr;
  std::string name;
  Type ret;
  std::vector<Var *> params;
  std::vector<Stmt *> body;
  FcnKind kind = FcnKind::Defined;
  std::string cname;    // Intrinsic and Harness: the C spelling; Extern: the symbol
  std::string comment;  // printed above the definition
  bool isStatic = false;
  bool referencesOnlyUnmodeledGlobals = false;
  void setReferencesOnlyUnmodeledGlobals(bool v) { referencesOnlyUnmodeledGlobals = v; }
};

using Fcn = Function;

// Build information appended by blocks (headers, sources, libraries, include folders, macro
// definitions, and the shared libraries the program opens at run time from the folder lib/
// beside its executable, by path where this build made them).
struct BuildInfo {
  std::vector<std::string> headers;
  std::vector<std::string> sources;
  std::vector<std::string> libraries;
  std::vector<std::string> includeDirs;
  std::vector<std::string> defines;          // NAME or NAME=VALUE, passed as -D
  std::vector<std::string> loadedLibraries;  // paths of shared libraries, copied into lib/
};

// The IR context of one model: owns every node, variable, statement and function, the registry
// of library functions by name, the globals and the build information.
class Ctx {
 public:
  Ctx();
  Ctx(const Ctx &) = delete;
  Ctx &operator=(const Ctx &) = delete;
  ~Ctx();

  Node *newNode(Op op, Type type, std::vector<Node *> in = {});
  Var *newVar(const std::string &name, Type type, VarKind kind, Function *owner);
  Stmt *newStmt(StmtKind kind);
  // A function defined in this unit; the name must be a valid C identifier not yet taken.
  Function *newFunction(const std::string &name, Type ret);
  Function *newExternFunction(const std::string &symbol, Type ret, std::vector<Type> argTypes,
                              std::vector<std::string> argNames = {});
  Function *intrinsicFunction(const std::string &cname, Type ret, std::vector<Type> argTypes);
  Var *newGlobal(const std::string &name, Type type, int64_t storageCount);

  // Connect `child` as input `i` of `parent`, keeping the consumer link.
  static void setInput(Node *parent, int i, Node *child);

  Function *findFunction(const std::string &name) const;
  // Drops a function from the unit (a failed block's partial code); its name becomes free.
  void removeFunction(Function *f);
  bool nameTaken(const std::string &name) const;
  // A name for a new global or function: `base` when free, else base_1, base_2, ...
  std::string uniqueGlobalName(const std::string &base) const;

  const std::vector<Function *> &functions() const { return functions_; }
  const std::vector<Var *> &globals() const { return globals_; }

  // Interned strings (CG::Ctx::cgString).
  const char *cgString(const std::string &s);

  BuildInfo buildInfo;
  std::vector<std::string> knobNames;      // published by the older route's contexts
  std::vector<std::string> metadataLines;  // old-style settings records

  // Library-function registry: the name under which each signature was registered.
  std::map<std::string, std::string> utilityNames;  // name + signature -> registered name
  std::map<std::string, int> utilityCounters;

 private:
  std::deque<std::unique_ptr<Node>> nodes_;
  std::deque<std::unique_ptr<Var>> vars_;
  std::deque<std::unique_ptr<Stmt>> stmts_;
  std::deque<std::unique_ptr<Function>> fcnStore_;
  std::vector<Function *> functions_;
  std::vector<Var *> globals_;
  std::map<std::string, Function *> byName_;
  std::set<std::string> globalNames_;
  std::set<std::string> strings_;
  int nextVarId_ = 1;
};

// Whether a name is a valid C identifier that is no C keyword.
bool isValidCIdentifier(const std::string &name);

}  // namespace CG
