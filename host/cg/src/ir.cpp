#include "cg/ir.h"

#include <cctype>

#include "cg/errors.h"

namespace CG {

namespace {
const std::set<std::string> &cKeywords() {
  static const std::set<std::string> k = {
      "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else",
      "enum", "extern", "float", "for", "goto", "if", "inline", "int", "long", "register",
      "restrict", "return", "short", "signed", "sizeof", "static", "struct", "switch", "typedef",
      "union", "unsigned", "void", "volatile", "while", "_Bool", "_Complex", "_Imaginary",
      "main", "bool", "true", "false", "NULL"};
  return k;
}
}  // namespace

bool isValidCIdentifier(const std::string &name) {
  if (name.empty()) return false;
  if (!(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_')) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return cKeywords().count(name) == 0;
}

Ctx::Ctx() = default;
Ctx::~Ctx() = default;

Node *Ctx::newNode(Op op, Type type, std::vector<Node *> in) {
  nodes_.push_back(std::make_unique<Node>());
  Node *n = nodes_.back().get();
  n->op = op;
  n->type = type;
  n->in.resize(in.size(), nullptr);
  for (size_t i = 0; i < in.size(); ++i) setInput(n, static_cast<int>(i), in[i]);
  return n;
}

void Ctx::setInput(Node *parent, int i, Node *child) {
  if (!parent || i < 0) fail("setInput on a null node or negative index");
  if (static_cast<size_t>(i) >= parent->in.size()) parent->in.resize(i + 1, nullptr);
  parent->in[i] = child;
  if (child) {
    child->parent = parent;
    child->parentIndex = i;
  }
}

Var *Ctx::newVar(const std::string &name, Type type, VarKind kind, Function *owner) {
  if (!type || type.isVoid()) fail("variable '" + name + "' of null or void type");
  vars_.push_back(std::make_unique<Var>());
  Var *v = vars_.back().get();
  v->name = name;
  v->type = type;
  v->kind = kind;
  v->owner = owner;
  v->id = nextVarId_++;
  return v;
}

Stmt *Ctx::newStmt(StmtKind kind) {
  stmts_.push_back(std::make_unique<Stmt>());
  stmts_.back()->kind = kind;
  return stmts_.back().get();
}

bool Ctx::nameTaken(const std::string &name) const {
  return byName_.count(name) != 0 || globalNames_.count(name) != 0;
}

std::string Ctx::uniqueGlobalName(const std::string &base) const {
  if (!nameTaken(base)) return base;
  for (int i = 1;; ++i) {
    std::string n = base + "_" + std::to_string(i);
    if (!nameTaken(n)) return n;
  }
}

Function *Ctx::newFunction(const std::string &name, Type ret) {
  if (!isValidCIdentifier(name)) fail("function name '" + name + "' is not a C identifier");
  if (nameTaken(name)) fail("function name '" + name + "' already used in this code unit");
  fcnStore_.push_back(std::make_unique<Function>());
  Function *f = fcnStore_.back().get();
  f->owner = this;
  f->name = name;
  f->ret = ret ? ret : TypeFactory::voidType();
  byName_[name] = f;
  functions_.push_back(f);
  return f;
}

Function *Ctx::newExternFunction(const std::string &symbol, Type ret, std::vector<Type> argTypes,
                                 std::vector<std::string> argNames) {
  if (Function *f = findFunction(symbol)) {
    if (f->kind != FcnKind::Extern) fail("extern '" + symbol + "' clashes with a defined function");
    return f;
  }
  Function *f = newFunction(symbol, ret);
  f->kind = FcnKind::Extern;
  f->cname = symbol;
  for (size_t i = 0; i < argTypes.size(); ++i) {
    std::string n = i < argNames.size() && isValidCIdentifier(argNames[i]) ? argNames[i]
                                                                           : "arg" + std::to_string(i);
    f->params.push_back(newVar(n, argTypes[i], VarKind::Param, f));
  }
  return f;
}

Function *Ctx::intrinsicFunction(const std::string &cname, Type ret, std::vector<Type> argTypes) {
  std::string key = "\x01" + cname;  // never a C identifier, so never clashes with user names
  auto it = byName_.find(key);
  if (it != byName_.end()) return it->second;
  fcnStore_.push_back(std::make_unique<Function>());
  Function *f = fcnStore_.back().get();
  f->owner = this;
  f->name = cname;
  f->cname = cname;
  f->ret = ret;
  f->kind = FcnKind::Intrinsic;
  for (size_t i = 0; i < argTypes.size(); ++i)
    f->params.push_back(newVar("a" + std::to_string(i), argTypes[i], VarKind::Param, f));
  byName_[key] = f;
  return f;
}

Var *Ctx::newGlobal(const std::string &name, Type type, int64_t storageCount) {
  if (!isValidCIdentifier(name)) fail("global name '" + name + "' is not a C identifier");
  if (nameTaken(name)) fail("global name '" + name + "' already used in this code unit");
  Var *v = newVar(name, type, VarKind::Global, nullptr);
  v->storageCount = storageCount;
  globalNames_.insert(name);
  globals_.push_back(v);
  return v;
}

void Ctx::removeFunction(Function *f) {
  for (auto it = functions_.begin(); it != functions_.end(); ++it)
    if (*it == f) {
      functions_.erase(it);
      break;
    }
  auto n = byName_.find(f->name);
  if (n != byName_.end() && n->second == f) byName_.erase(n);
}

Function *Ctx::findFunction(const std::string &name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const char *Ctx::cgString(const std::string &s) { return strings_.insert(s).first->c_str(); }

}  // namespace CG
