#include "cg/printer.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "cg/builder.h"
#include "cg/errors.h"
#include "cg/ranges.h"
#include "prelude.h"

namespace CG {

std::string cStringLiteral(const std::string &s) {
  std::string out = "\"";
  char prev = 0;
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '?': out += prev == '?' ? "\\?" : "?"; break;
      default:
        if (c < 0x20 || c >= 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\%03o", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
    prev = static_cast<char>(c);
  }
  return out + "\"";
}

std::string cFloatLiteral(double v, bool single) {
  char buf[64];
  if (single) {
    const float f = static_cast<float>(v);
    if (!std::isfinite(f)) {
      uint32_t b;
      std::memcpy(&b, &f, sizeof b);
      std::snprintf(buf, sizeof buf, "cg_sgl_bits(0x%08" PRIX32 "u)", b);
      return buf;
    }
    if (f == std::floor(f) && std::fabs(f) < 16777216.0f && !(f == 0 && std::signbit(f)))
      std::snprintf(buf, sizeof buf, "%.1fF", static_cast<double>(f));
    else
      std::snprintf(buf, sizeof buf, "%aF", static_cast<double>(f));
    return buf;
  }
  if (!std::isfinite(v)) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    std::snprintf(buf, sizeof buf, "cg_dbl_bits(0x%016" PRIX64 "ULL)", b);
    return buf;
  }
  if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0 && !(v == 0 && std::signbit(v)))
    std::snprintf(buf, sizeof buf, "%.1f", v);
  else
    std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

namespace {

std::string intSuffixName(Type t) {
  return std::string(t.isSigned() ? "s" : "u") + std::to_string(t.bits());
}

std::string intCType(int bits, bool isSigned) {
  return std::string(isSigned ? "int" : "uint") + std::to_string(bits) + "_t";
}

class Printer {
 public:
  Printer(const Ctx &unit, const PrintOptions &opt) : unit_(unit), opt_(opt) {
    fx_ = opt.fixpt ? opt.fixpt : defaultFixptLowering();
  }

  std::string run() {
    std::ostringstream body;
    // Globals.
    // Storage on the heap is a pointer to what a static global would be.
    std::string images, loads;
    for (const Var *g : unit_.globals()) {
      names_[g] = g->name;
      if (g->onHeap) {
        if (g->isExternGlobal) fail("global '" + g->name + "' defined elsewhere cannot be on the heap");
        if (!g->arrayInit.empty()) fail("global '" + g->name + "' with constant initial values cannot be on the heap");
        body << declaration(g->type, "(*" + g->name + ")", g->storageCount) << ";\n";
        continue;
      }
      body << (g->isExternGlobal ? "extern " : "") << declaration(g->type, g->name, g->storageCount);
      if (!g->arrayInit.empty() && !g->isExternGlobal) body << " = " << arrayInitializer(g);
      body << ";\n";
    }
    // Byte images of storage (the simulation's buffers), copied in by cg_init_images(). Heap
    // storage starts zeroed, as static storage does, so an image of zeros is left out there.
    for (const Var *g : unit_.globals()) {
      if (g->initBytes.empty()) continue;
      if (g->onHeap && std::all_of(g->initBytes.begin(), g->initBytes.end(), [](uint8_t b) { return b == 0; })) continue;
      images += "static const unsigned char " + g->name + "_image[" + std::to_string(g->initBytes.size()) + "] = {";
      for (size_t i = 0; i < g->initBytes.size(); ++i) images += (i ? "," : "") + std::to_string(g->initBytes[i]);
      images += "};\n";
      const std::string to = g->onHeap ? g->name : g->storageCount > 0 ? g->name : "&" + g->name;
      loads += "  memcpy(" + to + ", " + g->name + "_image, sizeof " + g->name + "_image);\n";
    }
    body << images << "void cg_init_images(void);\nvoid cg_init_images(void)\n{\n" << loads << "}\n\n";
    // Prototypes, then definitions: any function may call any other.
    std::ostringstream protos, defs;
    for (const Function *f : unit_.functions()) {
      if (f->kind == FcnKind::Intrinsic || f->kind == FcnKind::Harness) continue;
      protos << (f->kind == FcnKind::Extern ? "extern " : "") << signature(f, false) << ";\n";
    }
    for (const Function *f : unit_.functions())
      if (f->kind == FcnKind::Defined) defs << "\n" << function(f);

    std::ostringstream out;
    out << "/* Generated code. */\n";
    for (const std::string &h : unit_.buildInfo.headers) out << "#include " << includeSpelling(h) << "\n";
    if (usesFixpt_ && fx_)
      for (const std::string &h : fx_->includes()) out << "#include " << includeSpelling(h) << "\n";
    std::string rest;
    for (const std::string &s : structDefs_) rest += s;
    rest += "\n" + body.str() + protos.str() + defs.str();
    // Only the run-time helpers that the unit and the code printed after it call.
    out << preludeFor(rest + opt_.followingCode) << "\n" << rest;
    return out.str();
  }

 private:
  static std::string includeSpelling(const std::string &h) {
    if (!h.empty() && (h.front() == '<' || h.front() == '"')) return h;
    for (char c : h)
      if (c == '"' || c == '\n' || c == '\\') fail("header name with a quote, backslash or newline");
    return "\"" + h + "\"";
  }

  // ------------------------------------------------------------ types

  std::string fixptContainer(Type t) {
    usesFixpt_ = true;
    if (fx_) return fx_->containerType(t);
    const int w = t.bits();
    if (w > 64) return t.isSigned() ? "__int128" : "unsigned __int128";
    const int c = w <= 8 ? 8 : w <= 16 ? 16 : w <= 32 ? 32 : 64;
    return intCType(c, t.isSigned());
  }

  std::string scalarCType(Type t) {
    switch (t.kind()) {
      case TypeKind::Void: return "void";
      case TypeKind::Bool: return "uint8_t";
      case TypeKind::Int: return intCType(t.bits(), t.isSigned());
      case TypeKind::Float: return t.bits() == 64 ? "double" : "float";
      case TypeKind::Char: return "char";
      case TypeKind::Fixpt: return fixptContainer(t);
      case TypeKind::Complex: {
        Type b = t.base();
        if (b.isDouble()) return "cg_creal_T";
        if (b.isSingle()) return "cg_creal32_T";
        if (b.isInt()) return "cg_c" + std::string(b.isSigned() ? "int" : "uint") + std::to_string(b.bits()) + "_T";
        return complexFixptStruct(b);
      }
      case TypeKind::Struct: return structName(t);
      case TypeKind::Pointer: return cType(t);
      case TypeKind::Matrix: return cType(t);
    }
    fail("no C type for " + t.describe());
  }

  std::string complexFixptStruct(Type b) {
    std::string c = fixptContainer(b);
    std::string name = "cg_cfx_";
    for (char ch : c) name += (ch == ' ' ? '_' : ch);
    if (defined_.insert(name).second)
      structDefs_.push_back("typedef struct { " + c + " re, im; } " + name + ";\n");
    return name;
  }

  std::string structName(Type t) {
    const std::string &n = t.structName();
    if (!isValidCIdentifier(n)) fail("struct name '" + n + "' is not a C identifier");
    std::string name = n + "_T";
    if (defined_.insert(name).second) {
      std::string def = "typedef struct {\n";
      for (const auto &[fname, ft] : t.fields()) {
        if (!isValidCIdentifier(fname)) fail("struct member '" + fname + "' is not a C identifier");
        def += "  " + declaration(ft, fname, ft.isMatrix() ? ft.count() : 0) + ";\n";
      }
      structDefs_.push_back(def + "} " + name + ";\n");
    }
    return name;
  }

  // The C type of a value of type t as a parameter or pointer target (matrices decay).
  std::string cType(Type t) {
    if (t.isMatrix()) return cType(t.elementType()) + " *";
    if (t.isPointer()) {
      Type b = t.base();
      while (b.isMatrix()) b = b.elementType();
      return (t.readOnly() ? "const " : "") + cType(b) + " *";
    }
    return scalarCType(t);
  }

  // A declaration of `name` with type t; count > 0 declares an array of count elements.
  std::string declaration(Type t, const std::string &name, int64_t count) {
    if (t.isMatrix()) {
      const int64_t n = count > 0 ? count : t.count();
      if (n <= 0) fail("array '" + name + "' of unknown or zero size");
      return cType(t.elementType()) + " " + name + "[" + std::to_string(n) + "]";
    }
    if (count > 0) return cType(t) + " " + name + "[" + std::to_string(count) + "]";
    std::string ct = cType(t);
    return ct + (ct.back() == '*' ? "" : " ") + name;
  }

  // Initialiser of an array from real-world values (complex elements: re, im pairs). Fixed-point
  // values must be exact in their type.
  std::string arrayInitializer(const Var *v) {
    Type e = v->type.elementType();
    const bool cplx = e.isComplex();
    Type s = cplx ? e.base() : e;
    const size_t per = cplx ? 2 : 1;
    if (v->arrayInit.size() % per) fail("initial value of '" + v->name + "' with an odd count of complex parts");
    std::string out = "{";
    for (size_t i = 0; i < v->arrayInit.size(); ++i) {
      if (i) out += ", ";
      if (cplx && i % 2 == 0) out += "{";
      out += scalarLiteral(v->arrayInit[i], s, v->name);
      if (cplx && i % 2 == 1) out += "}";
    }
    return out + "}";
  }

  // A float in a static initialiser: non-finite values through the compiler's constant builtins,
  // sign and NaN payload kept.
  static std::string constantFloatInit(double x, bool single) {
    if (single ? std::isfinite(static_cast<float>(x)) : std::isfinite(x)) return cFloatLiteral(x, single);
    char buf[96];
    if (single) {
      const float f = static_cast<float>(x);
      uint32_t b;
      std::memcpy(&b, &f, sizeof b);
      const char *sign = (b >> 31) ? "-" : "";
      const uint32_t mant = b & 0x7FFFFFu;
      if (mant == 0) std::snprintf(buf, sizeof buf, "(%s__builtin_inff())", sign);
      else if (mant & 0x400000u) std::snprintf(buf, sizeof buf, "(%s__builtin_nanf(\"0x%" PRIX32 "\"))", sign, mant & 0x3FFFFFu);
      else std::snprintf(buf, sizeof buf, "(%s__builtin_nansf(\"0x%" PRIX32 "\"))", sign, mant);
      return buf;
    }
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    const char *sign = (b >> 63) ? "-" : "";
    const uint64_t mant = b & UINT64_C(0xFFFFFFFFFFFFF);
    if (mant == 0) std::snprintf(buf, sizeof buf, "(%s__builtin_inf())", sign);
    else if (mant & UINT64_C(0x8000000000000)) std::snprintf(buf, sizeof buf, "(%s__builtin_nan(\"0x%" PRIX64 "\"))", sign, static_cast<uint64_t>(mant & UINT64_C(0x7FFFFFFFFFFFF)));
    else std::snprintf(buf, sizeof buf, "(%s__builtin_nans(\"0x%" PRIX64 "\"))", sign, mant);
    return buf;
  }

  std::string scalarLiteral(double x, Type s, const std::string &what) {
    if (s.isFloat()) return constantFloatInit(x, s.isSingle());
    if (s.isBool()) return x != 0 ? "1" : "0";
    if (s.isInt() || s.isFixpt()) {
      if (s.bits() > 64) fail("initial value of '" + what + "' wider than 64 bits");
      const double scaled = std::ldexp(x, s.fracLength());
      const double lo = s.isSigned() ? -std::ldexp(1.0, s.bits() - 1) : 0.0;
      const double hi = std::ldexp(1.0, s.bits() - (s.isSigned() ? 1 : 0));
      if (scaled != std::floor(scaled) || scaled < lo || scaled >= hi)
        fail("initial value " + std::to_string(x) + " of '" + what + "' is not exact in " + s.describe());
      if (s.isFixpt()) usesFixpt_ = true;
      const int64_t stored = s.isSigned() || scaled < std::ldexp(1.0, 63) ? static_cast<int64_t>(scaled)
                                                                          : static_cast<int64_t>(static_cast<uint64_t>(scaled));
      if (s.bits() == 64) return intLiteral(stored, s.isFixpt() ? TypeFactory::intType(64, s.isSigned()) : s);
      return (stored < 0 ? "(" + std::to_string(stored) + ")" : std::to_string(stored));
    }
    fail("constant initialiser of " + s.describe());
  }

  // ------------------------------------------------------------ functions

  std::string signature(const Function *f, bool withNames = true) {
    std::string s = cType(f->ret) + (cType(f->ret).back() == '*' ? "" : " ") + f->name + "(";
    if (f->params.empty()) s += "void";
    for (size_t i = 0; i < f->params.size(); ++i) {
      if (i) s += ", ";
      const Var *p = f->params[i];
      if (!withNames) {
        s += cType(p->type);
        continue;
      }
      s += declarationOfParam(p->type, f->kind == FcnKind::Defined ? localName(p) : p->name);
    }
    return s + ")";
  }

  std::string declarationOfParam(Type t, const std::string &n) {
    std::string ct = cType(t);
    return ct + (ct.back() == '*' ? "" : " ") + n;
  }

  const std::string &localName(const Var *v) {
    auto it = names_.find(v);
    if (it != names_.end()) return it->second;
    fail("variable '" + v->name + "' used outside the function that declares it");
  }

  // Identifiers of the C library and of the prelude that a variable must not hide.
  static bool reservedName(const std::string &n) {
    static const std::set<std::string> r = [] {
      std::set<std::string> names = {
          "cos", "sin", "exp", "log", "sqrt", "fabs", "floor", "fmod", "acos", "cosf", "sinf",
          "expf", "logf", "sqrtf", "fabsf", "floorf", "fmodf", "acosf", "isnan", "abs", "memset",
          "memcpy", "printf", "fprintf", "exit", "stderr", "stdout", "jmp_buf", "setjmp",
          "longjmp", "NULL", "NAN", "INFINITY", "int8_t", "uint8_t", "int16_t", "uint16_t", "int32_t",
          "uint32_t", "int64_t", "uint64_t", "size_t", "main", "cg_init_images"};
      const std::string text = kCPrelude;
      for (size_t i = 0; i < text.size();) {
        if (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_') {
          size_t j = i;
          while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
          const std::string w = text.substr(i, j - i);
          if (w.rfind("cg_", 0) == 0 || w.rfind("rt", 0) == 0) names.insert(w);
          i = j;
        } else {
          ++i;
        }
      }
      for (const char *p : {"cg_wrap_", "cg_wrapu_", "cg_sat_", "cg_satu_", "cg_cast_", "cg_div_"})
        for (const char *t : {"s8", "u8", "s16", "u16", "s32", "u32"}) names.insert(std::string(p) + t);
      return names;
    }();
    return r.count(n) != 0 || n.rfind("__", 0) == 0 || n.rfind("fxp_", 0) == 0;
  }

  // Gives a variable of the function being printed its C name: its own name when free in the
  // function and the unit, else the name with "_1", "_2" ... (decision: no C shadowing).
  void nameLocal(const Var *v) {
    if (names_.count(v)) return;
    std::string base = v->name;
    for (char &c : base)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) c = '_';
    if (base.empty() || std::isdigit(static_cast<unsigned char>(base[0]))) base = "v_" + base;
    auto free = [&](const std::string &n) {
      return isValidCIdentifier(n) && !reservedName(n) && !taken_.count(n) && !unit_.nameTaken(n);
    };
    std::string n = base;
    for (int i = 1; !free(n); ++i) n = base + "_" + std::to_string(i);
    taken_.insert(n);
    names_[v] = n;
  }

  void collectLocals(const std::vector<Stmt *> &body, std::vector<const Var *> &out) {
    for (const Stmt *s : body) {
      if (!s) continue;
      if (s->kind == StmtKind::Decl) out.push_back(s->var);
      if (s->init) collectLocals({s->init}, out);
      if (s->step) collectLocals({s->step}, out);
      collectLocals(s->body, out);
      for (const auto &br : s->branches) collectLocals(br.second, out);
      collectLocals(s->elseBody, out);
    }
  }

  // Nodes used inside other statements' expressions.
  void collectUses(const Node *n, std::set<const Node *> &uses) {
    if (!n || !uses.insert(n).second) return;
    for (const Node *i : n->in) collectUses(i, uses);
  }
  void collectUses(const std::vector<Stmt *> &body, std::set<const Node *> &uses, std::vector<const Stmt *> &callStmts) {
    for (const Stmt *s : body) {
      if (!s) continue;
      if (s->kind == StmtKind::Expr && s->a) {
        callStmts.push_back(s);
        for (const Node *i : s->a->in) collectUses(i, uses);
      } else {
        collectUses(s->a, uses);
      }
      collectUses(s->b, uses);
      for (const auto &br : s->branches) collectUses(br.first, uses);
      if (s->init) collectUses({s->init}, uses, callStmts);
      if (s->step) collectUses({s->step}, uses, callStmts);
      collectUses(s->body, uses, callStmts);
      for (const auto &br : s->branches) collectUses(br.second, uses, callStmts);
      collectUses(s->elseBody, uses, callStmts);
    }
  }

  // ------------------------------------------------------------ locals

  // Which locals the function reads, and which it may read before assigning them (those get an
  // initial value): a forward scan with the locals assigned on every path so far.
  struct LocalUse {
    std::set<const Var *> read, needsInit;
  };

  void scanReads(const Node *n, const std::set<const Var *> &assigned, LocalUse &u) {
    if (!n) return;
    auto m = materialized_.find(n);
    if (m != materialized_.end()) {
      u.read.insert(m->second.first);
      if (!assigned.count(m->second.first)) u.needsInit.insert(m->second.first);
      return;
    }
    if (n->op == Op::VarRef) {
      u.read.insert(n->var);
      if (!assigned.count(n->var)) u.needsInit.insert(n->var);
    }
    for (const Node *i : n->in) scanReads(i, assigned, u);
  }

  void scanAssign(const Node *target, const Node *value, std::set<const Var *> &assigned, LocalUse &u) {
    scanReads(value, assigned, u);
    const Node *t = target;
    while (t && t->op == Op::Wrapper) t = t->in[0];
    if (t && t->op == Op::VarRef && !t->type.isMatrix()) {
      assigned.insert(t->var);
      return;
    }
    scanReads(target, assigned, u);  // a part of the storage: the rest keeps what it held
  }

  void scanBody(const std::vector<Stmt *> &body, std::set<const Var *> &assigned, LocalUse &u) {
    for (const Stmt *s : body)
      if (s) scanStmt(s, assigned, u);
  }

  void scanStmt(const Stmt *s, std::set<const Var *> &assigned, LocalUse &u) {
    if (unreached(s)) return;
    switch (s->kind) {
      case StmtKind::Decl:
        if (s->b) {
          scanReads(s->b, assigned, u);
          assigned.insert(s->var);
        }
        return;
      case StmtKind::Assign: scanAssign(s->a, s->b, assigned, u); return;
      case StmtKind::Expr: {
        auto m = materialized_.find(s->a);
        if (m == materialized_.end()) {
          scanReads(s->a, assigned, u);
          return;
        }
        for (const Node *i : s->a->in) scanReads(i, assigned, u);
        assigned.insert(m->second.first);
        return;
      }
      case StmtKind::Return: scanReads(s->b, assigned, u); return;
      case StmtKind::Block: scanBody(s->body, assigned, u); return;
      case StmtKind::If: {
        for (const auto &br : s->branches) scanReads(br.first, assigned, u);
        std::set<const Var *> common;
        bool first = true;
        auto meet = [&](const std::set<const Var *> &out) {
          if (first) {
            common = out;
            first = false;
            return;
          }
          std::set<const Var *> both;
          for (const Var *v : out)
            if (common.count(v)) both.insert(v);
          common.swap(both);
        };
        for (const auto &br : s->branches) {
          std::set<const Var *> in = assigned;
          scanBody(br.second, in, u);
          meet(in);
        }
        std::set<const Var *> in = assigned;
        scanBody(s->elseBody, in, u);
        if (s->hasElse) {
          meet(in);
          assigned = common;
        }
        return;
      }
      case StmtKind::For:
      case StmtKind::While: {
        if (s->init) scanStmt(s->init, assigned, u);
        scanReads(s->a, assigned, u);
        std::set<const Var *> in = assigned;
        scanBody(s->body, in, u);
        if (s->step) scanStmt(s->step, in, u);
        return;
      }
      case StmtKind::DoWhile:
        scanBody(s->body, assigned, u);
        scanReads(s->a, assigned, u);
        return;
      default: return;
    }
  }

  std::string function(const Function *f) {
    taken_.clear();
    materialized_.clear();
    ranges_ = std::make_unique<RangeAnalysis>(*f);
    st_ = nullptr;
    for (const Var *p : f->params) nameLocal(p);
    std::vector<const Var *> locals;
    collectLocals(f->body, locals);
    // A call appended as a statement and also used later as a value (the older route's logging
    // calls) is evaluated once, into a temporary.
    {
      std::set<const Node *> uses;
      std::vector<const Stmt *> callStmts;
      collectUses(f->body, uses, callStmts);
      for (const Stmt *s : callStmts)
        if (s->a->op == Op::Call && !s->a->type.isVoid() && uses.count(s->a) && !materialized_.count(s->a)) {
          temps_.push_back(std::make_unique<Var>());
          Var *t = temps_.back().get();
          t->name = "cg_t";
          t->type = s->a->type;
          locals.push_back(t);
          materialized_[s->a] = {t, false};
        }
    }
    for (const Var *v : locals) nameLocal(v);
    LocalUse use;
    {
      std::set<const Var *> assigned;
      scanBody(f->body, assigned, use);
    }
    std::string out;
    if (!f->comment.empty()) out += comment(f->comment, "");
    out += signature(f) + "\n{\n";
    // Constants assigned to scalar locals before anything else happens become their start values.
    folded_.clear();
    std::map<const Var *, std::string> startValue;
    for (const Stmt *s : f->body) {
      if (!s || (s->kind == StmtKind::Decl && !s->b)) continue;
      const Node *t = s->kind == StmtKind::Assign ? s->a : nullptr;
      while (t && t->op == Op::Wrapper) t = t->in[0];
      const Var *v = s->kind == StmtKind::Decl ? s->var : (t && t->op == Op::VarRef) ? t->var : nullptr;
      if (!v || v->kind != VarKind::Local || !s->b || s->b->op != Op::Const || !(s->b->type == v->type) ||
          !(v->type.isInt() || v->type.isFloat() || v->type.isBool()) || startValue.count(v))
        break;
      startValue[v] = expr(s->b);
      folded_.insert(s);
    }
    // Scalars of one C type share a declaration line.
    std::vector<std::pair<std::string, std::string>> scalarLines;  // (type, names)
    std::string others;
    for (const Var *v : locals) {
      const std::string n = localName(v);
      // A local never read keeps its zero start; one read before any assignment needs it.
      const bool init = use.needsInit.count(v) || !use.read.count(v);
      if (!v->arrayInit.empty()) {
        others += "  " + declaration(v->type, n, 0) + " = " + arrayInitializer(v) + ";\n";
      } else if (v->hasStringInit) {
        others += "  char " + n + "[" + std::to_string(v->stringInit.size() + 1) + "] = " +
                  cStringLiteral(v->stringInit) + ";\n";
      } else if (v->type.isMatrix() || ((v->type.isComplex() || v->type.isStruct()) && init)) {
        others += "  " + declaration(v->type, n, 0) + ";\n  memset(&" + n + ", 0, sizeof " + n + ");\n";
      } else if (v->type.isPointer()) {
        others += "  " + declaration(v->type, n, 0) + (init ? " = NULL;\n" : ";\n");
      } else {
        const std::string type = cType(v->type);
        const std::string item = n + (startValue.count(v) ? " = " + startValue[v] : init ? " = 0" : "");
        auto it = std::find_if(scalarLines.begin(), scalarLines.end(), [&](const auto &l) { return l.first == type; });
        if (it == scalarLines.end()) it = scalarLines.insert(scalarLines.end(), {type, ""});
        const size_t lineStart = it->second.rfind('\n') == std::string::npos ? 0 : it->second.rfind('\n') + 1;
        if (it->second.empty()) it->second = item;
        else if (it->second.size() - lineStart + item.size() > 90) it->second += ";\n  " + type + " " + item;
        else it->second += ", " + item;
      }
    }
    for (const auto &[type, names] : scalarLines) out += "  " + type + " " + names + ";\n";
    out += others;
    for (const Var *v : locals)
      if (!use.read.count(v) && !v->type.isMatrix()) out += "  (void)" + localName(v) + ";\n";
    out += block(f->body, 1);
    out += "}\n";
    ranges_.reset();
    st_ = nullptr;
    return out;
  }

  static std::string indent(int depth) { return std::string(2 * depth, ' '); }

  std::string comment(const std::string &text, const std::string &ind) {
    std::string t;
    // "*/" would end the comment and "/*" inside one is a warning: both get a blank between.
    for (size_t i = 0; i < text.size(); ++i) {
      t += text[i];
      if ((text[i] == '*' || text[i] == '/') && i + 1 < text.size() && text[i + 1] == (text[i] == '*' ? '/' : '*')) t += ' ';
    }
    return ind + "/* " + t + " */\n";
  }

  std::string tagOf(const Stmt *s) {
    if (!opt_.sourceTags || s->srcFile.empty()) return "";
    std::string f = s->srcFile;
    for (char &c : f)
      if (c == '*' || c == '\n' || c == '/') c = c == '/' ? '/' : '_';
    for (size_t i = 0; i + 1 < f.size(); ++i)
      if (f[i] == '/' && f[i + 1] == '/') f[i + 1] = '_';
    return " /* " + f + ":" + std::to_string(s->srcLine) + " */";
  }

  std::string block(const std::vector<Stmt *> &body, int depth) {
    std::string out;
    for (const Stmt *s : body) out += stmt(s, depth);
    return out;
  }

  // The value ranges known before statement `s`.
  void at(const Stmt *s) { st_ = ranges_ ? ranges_->before(s) : nullptr; }

  std::string simpleStmt(const Stmt *s) {
    if (!s) return "";
    at(s);
    switch (s->kind) {
      case StmtKind::Assign: return assignment(s->a, s->b);
      case StmtKind::Expr: return expr(s->a);
      default: fail("only an assignment or expression can stand in a for-loop header");
    }
  }

  // target = value; "target op= rest" when the value is target op rest printed as plain C, and
  // "target++" / "target--" for integer steps of one.
  std::string assignment(const Node *target, const Node *value) {
    const std::string t = lvalue(target);
    const Op op = value->op;
    if ((op == Op::Add || op == Op::Sub || op == Op::Mul || op == Op::Div) && !hasEffect(target) && plainInfix(value) &&
        expr(value->in[0]) == t) {
      const Node *rhs = value->in[1];
      if (value->type.isInt() && op != Op::Mul && op != Op::Div && rhs->op == Op::Const && rhs->ival == 1 &&
          (rhs->type.isInt() || rhs->type.isBool()))
        return t + (op == Op::Add ? "++" : "--");
      return t + " " + std::string(opText(op)).substr(1, 1) + "= " + expr(rhs);
    }
    return t + " = " + expr(value);
  }

  bool hasEffect(const Node *n) {
    if (!n) return false;
    if (n->op == Op::Call) return true;
    for (const Node *i : n->in)
      if (hasEffect(i)) return true;
    return false;
  }

  // Statements that no run reaches without an access outside an array (or after a return) are
  // left out: the compiler would otherwise warn about the constant indexes it sees there.
  bool unreached(const Stmt *s) const {
    const RangeState *r = ranges_ ? ranges_->before(s) : nullptr;
    return r && !r->reachable;
  }

  std::string stmt(const Stmt *s, int depth) {
    const std::string ind = indent(depth);
    if (unreached(s) || folded_.count(s)) return "";
    at(s);
    switch (s->kind) {
      case StmtKind::Decl:
        if (s->b) return ind + localName(s->var) + " = " + expr(s->b) + ";" + tagOf(s) + "\n";
        return "";
      case StmtKind::Assign: return ind + simpleStmt(s) + ";" + tagOf(s) + "\n";
      case StmtKind::Expr: {
        auto m = materialized_.find(s->a);
        if (m != materialized_.end()) {
          std::string line = ind + localName(m->second.first) + " = " + expr(s->a) + ";" + tagOf(s) + "\n";
          m->second.second = true;
          return line;
        }
        // A statement made only of a value without effects (a tag statement) prints as nothing.
        if (!hasEffect(s->a)) return "";
        return ind + expr(s->a) + ";" + tagOf(s) + "\n";
      }
      case StmtKind::Comment: return comment(s->text, ind);
      case StmtKind::Return: return ind + (s->b ? "return " + expr(s->b) : std::string("return")) + ";\n";
      case StmtKind::Block: return block(s->body, depth);
      case StmtKind::For: {
        const std::string init = simpleStmt(s->init);
        at(s);
        const std::string c = s->a ? cond(s->a) : "";
        const std::string step = simpleStmt(s->step);
        return ind + "for (" + init + "; " + c + "; " + step + ") {" + tagOf(s) + "\n" + block(s->body, depth + 1) + ind + "}\n";
      }
      case StmtKind::While: {
        const std::string c = cond(s->a);
        return ind + "while (" + c + ") {" + tagOf(s) + "\n" + block(s->body, depth + 1) + ind + "}\n";
      }
      case StmtKind::DoWhile: {
        if (!s->a) fail("do-while loop without a condition");
        const std::string body = block(s->body, depth + 1);
        at(s);
        return ind + "do {" + tagOf(s) + "\n" + body + ind + "} while (" + cond(s->a) + ");\n";
      }
      case StmtKind::If: {
        std::string out;
        for (size_t i = 0; i < s->branches.size(); ++i) {
          at(s);
          out += (i == 0 ? ind + "if (" : ind + "} else if (") + cond(s->branches[i].first) + ") {" +
                 (i == 0 ? tagOf(s) : "") + "\n" + block(s->branches[i].second, depth + 1);
        }
        if (s->hasElse) out += ind + "} else {\n" + block(s->elseBody, depth + 1);
        return out + ind + "}\n";
      }
    }
    fail("unknown statement");
  }

  // ------------------------------------------------------------ expressions

  // A printed expression and the precedence of its outermost operator (C's levels, higher binds
  // tighter); operands are parenthesised only where C would group them otherwise.
  struct P {
    std::string s;
    int prec;
  };
  enum Prec { kComma = 1, kAssign = 2, kCond = 3, kLOr = 4, kLAnd = 5, kBitOr = 6, kBitXor = 7, kBitAnd = 8,
              kEq = 9, kRel = 10, kShift = 11, kAdd = 12, kMul = 13, kUnary = 15, kPrimary = 16 };

  static std::string paren(const P &p, bool need) { return need ? "(" + p.s + ")" : p.s; }
  // `n` as an operand that needs at least precedence `min`.
  std::string sub(const Node *n, int min) {
    const P p = exprP(n);
    return paren(p, p.prec < min);
  }
  // Prefix operator `op` on `p`: parenthesised when looser than unary or when the texts would
  // run together into another token ("- -x", "& &x").
  static P prefix(const std::string &op, const P &p) {
    return {op + paren(p, p.prec < kUnary || (!p.s.empty() && p.s[0] == op.back())), kUnary};
  }
  // Left-associative binary operator of precedence `prec`.
  static P infix(const P &a, const char *op, const P &b, int prec) {
    return {paren(a, a.prec < prec) + op + paren(b, b.prec <= prec), prec};
  }
  // A comparison: operands that are comparisons themselves keep their parentheses.
  static P comparison(const P &a, Op op, const P &b) {
    const int prec = (op == Op::Eq || op == Op::Ne) ? kEq : kRel;
    return {paren(a, a.prec <= kRel) + opText(op) + paren(b, b.prec <= kRel), prec};
  }

  std::string expr(const Node *n) { return exprP(n).s; }

  // A condition: comparisons and logical operations without their 0/1 cast.
  std::string cond(const Node *n) { return condP(n).s; }
  P condP(const Node *n) {
    if (materialized_.count(n)) return exprP(n);
    switch (n->op) {
      case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: case Op::Eq: case Op::Ne: return compare(n);
      case Op::LAnd: return infix(condP(n->in[0]), " && ", condP(n->in[1]), kLAnd);
      case Op::LOr: {
        // && inside || keeps its parentheses (as the compiler's warnings ask).
        P a = condP(n->in[0]), b = condP(n->in[1]);
        if (a.prec == kLAnd) a = {"(" + a.s + ")", kPrimary};
        if (b.prec == kLAnd) b = {"(" + b.s + ")", kPrimary};
        return infix(a, " || ", b, kLOr);
      }
      case Op::Not: return prefix("!", condP(n->in[0]));
      default: return exprP(n);
    }
  }

  std::string lvalue(const Node *n) {
    if (!isLValue(n)) fail("assignment target without storage");
    return expr(n);
  }

  P intLiteralP(int64_t v, Type t) {
    const int bits = t.bits();
    if (t.isInt() && t.isSigned() && bits == 32) {
      if (v == INT32_MIN) return {"(-2147483647 - 1)", kPrimary};
      return {std::to_string(v), v < 0 ? kUnary : kPrimary};
    }
    if (t.isInt() && !t.isSigned() && bits == 32) return {std::to_string(static_cast<uint64_t>(v) & 0xFFFFFFFFu) + "U", kPrimary};
    if (bits == 64) {
      if (!t.isSigned()) return {"UINT64_C(" + std::to_string(static_cast<uint64_t>(v)) + ")", kPrimary};
      if (v == INT64_MIN) return {"(-INT64_C(9223372036854775807) - 1)", kPrimary};
      return {"INT64_C(" + std::to_string(v) + ")", kPrimary};
    }
    return {"(" + scalarCType(t) + ")" + std::to_string(v), kUnary};
  }
  std::string intLiteral(int64_t v, Type t) { return intLiteralP(v, t).s; }

  P constant(const Node *n) {
    Type t = n->type;
    if (t.isFloat()) {
      const std::string s = cFloatLiteral(n->dval, t.isSingle());
      return {s, s[0] == '-' ? kUnary : kPrimary};
    }
    if (t.isBool()) return {n->ival ? "(uint8_t)1" : "(uint8_t)0", kUnary};
    if (t.isInt()) return intLiteralP(n->ival, t);
    if (t.isFixpt()) {
      usesFixpt_ = true;
      const std::string c = fixptContainer(t);
      return {"((" + c + ")" + (n->ival < 0 ? "(" + std::to_string(n->ival) + "LL)" : std::to_string(n->ival) + "LL") + ")", kPrimary};
    }
    fail("constant of type " + t.describe());
  }

  const FixptLowering &fixpt(const char *what) {
    usesFixpt_ = true;
    if (!fx_) fail(std::string("fixed-point run time not available for ") + what);
    return *fx_;
  }
  // An operand handed to the fixed-point lowering (which puts it after casts and in calls).
  std::string fxOperand(const Node *n) { return sub(n, kUnary); }
  static P call(const std::string &s) { return lowered(s); }

  // Index of the parenthesis that closes the one at `open` (string literals skipped); npos when
  // unbalanced.
  static size_t closing(const std::string &s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
      if (s[i] == '"') {
        for (++i; i < s.size() && s[i] != '"'; ++i)
          if (s[i] == '\\') ++i;
        continue;
      }
      if (s[i] == '(') ++depth;
      if (s[i] == ')' && --depth == 0) return i;
    }
    return std::string::npos;
  }
  // A call or a parenthesised text from the helpers and the fixed-point lowering: "((T)f(...))"
  // loses its outer parentheses as the cast of a call it is; anything else counts as primary.
  static P lowered(const std::string &s) {
    if (s.size() > 4 && s[0] == '(' && s[1] == '(' && closing(s, 0) == s.size() - 1) {
      const std::string inner = s.substr(1, s.size() - 2);
      const size_t castEnd = closing(inner, 0);
      size_t k = castEnd + 1;
      while (k < inner.size() && (std::isalnum(static_cast<unsigned char>(inner[k])) || inner[k] == '_')) ++k;
      if (castEnd != std::string::npos && k > castEnd + 1 && k < inner.size() && inner[k] == '(' &&
          closing(inner, k) == inner.size() - 1 && inner.find_first_of("()", 1) == castEnd)
        return {inner, kUnary};
    }
    return {s, kPrimary};
  }

  // --- value ranges

  Interval rangeOf(const Node *n) {
    if (!st_) return typeRange(n->type).value_or(Interval::of(-(RangeInt(1) << 100), RangeInt(1) << 100));
    return ranges_->valueRange(n, *st_);
  }
  std::optional<Interval> exactOf(const Node *n) {
    if (!st_) return std::nullopt;
    return ranges_->exactRange(n, *st_);
  }
  // Whether every value `n` takes is a value of integer type `to`.
  bool valuesFit(const Node *n, Type to) {
    const std::optional<Interval> T = typeRange(to);
    if (!T) return false;
    if (fitsIn(n->type, to)) return true;
    return (n->type.isInt() || n->type.isBool()) && rangeOf(n).within(*T);
  }
  // Integer types whose values C computes in int.
  static bool promotesToInt(Type t) {
    return t.isBool() || (t.isInt() && (t.isSigned() ? t.bits() <= 32 : t.bits() <= 16));
  }
  static bool isUint32(Type t) { return t.isInt() && !t.isSigned() && t.bits() == 32; }

  // Whether integer arithmetic node `n` can be printed as C's own operator: its exact result
  // always fits its type, and C computes it in a type where that result cannot overflow (int
  // for operands and result that promote to int, unsigned int for an unsigned 32-bit result
  // of unsigned operands).
  bool plainIntArith(const Node *n) {
    if (!n->type.isInt()) return false;
    const std::optional<Interval> e = exactOf(n);
    if (!e || !e->within(*typeRange(n->type))) return false;
    bool allInt = promotesToInt(n->type), allUnsigned = isUint32(n->type) && n->op != Op::Neg;
    for (const Node *i : n->in) {
      allInt = allInt && promotesToInt(i->type);
      allUnsigned = allUnsigned && (isUint32(i->type) || (promotesToInt(i->type) && (i->type.isBool() || !i->type.isSigned())));
    }
    if (!allInt && !allUnsigned) return false;
    // INT_MIN % -1 has no C value although its result 0 fits.
    if (n->op == Op::Mod && allInt && rangeOf(n->in[0]).lo <= INT32_MIN && rangeOf(n->in[1]).lo <= -1 &&
        rangeOf(n->in[1]).hi >= -1)
      return false;
    return true;
  }

  // Whether arithmetic node `n` prints as a plain infix operation (floats, and integers whose
  // result fits).
  bool plainInfix(const Node *n) {
    const Node *a = n->in[0], *b = n->in[1];
    if (n->type.isFloat()) return n->op != Op::Mod && !a->type.isFixpt() && !b->type.isFixpt();
    if (n->type.isFixpt() || a->type.isFixpt() || b->type.isFixpt() || a->type.isFloat() || b->type.isFloat()) return false;
    return plainIntArith(n);
  }

  static bool fitsIn(Type from, Type to) {
    // Whether every value of integer type `from` is a value of integer type `to`.
    auto lo = [](Type t) -> double { return t.isBool() || !t.isSigned() ? 0.0 : -std::ldexp(1.0, t.bits() - 1); };
    auto hi = [](Type t) -> double { return t.isBool() ? 1.0 : std::ldexp(1.0, t.bits() - (t.isSigned() ? 1 : 0)) - 1; };
    return lo(from) >= lo(to) && hi(from) <= hi(to);
  }

  static void requireSmallInt(Type t, const char *what) {
    if (t.isInt() && t.bits() > 32) fail(std::string(what) + " in 64-bit integers is not supported");
  }

  // Exact value of an integer or boolean operand widened to int64 (uint64 when `unsignedWide`).
  std::string wide(const Node *n, bool unsignedWide = false) {
    return std::string(unsignedWide ? "(uint64_t)" : "(int64_t)") + sub(n, kUnary);
  }

  std::string intResult(const std::string &exact, Type t, int overflow, bool fromUnsigned = false) {
    requireSmallInt(t, "integer arithmetic");
    return std::string("cg_") + (overflow ? "sat" : "wrap") + (fromUnsigned ? "u_" : "_") + intSuffixName(t) + "(" + exact + ")";
  }

  P castTo(Type to, const Node *v) { return {"(" + (to.isPointer() ? cType(to) : scalarCType(to)) + ")" + sub(v, kUnary), kUnary}; }
  P toBool(const Node *v) { return {"(uint8_t)(" + sub(v, kEq) + " != 0)", kUnary}; }

  P convertExpr(const Node *n) {
    const Node *v = n->in[0];
    Type from = v->type, to = n->type;
    if (to.isBool()) return toBool(v);
    if (to.isFloat()) {
      if (from.isFixpt()) return call(fixpt("conversion").convert(fxOperand(v), from, to, n->rounding, n->overflow));
      return castTo(to, v);
    }
    if (to.isInt()) {
      if (from.isInt() || from.isBool()) {
        if (valuesFit(v, to)) return castTo(to, v);
        const bool u = from.isInt() && !from.isSigned() && from.bits() == 64;
        return call(intResult(wide(v, u), to, n->overflow, u));
      }
      return call(fixpt("conversion").convert(fxOperand(v), from, to, n->rounding, n->overflow));
    }
    if (to.isFixpt()) return call(fixpt("conversion").convert(fxOperand(v), from, to, n->rounding, n->overflow));
    if (to.isPointer()) return castTo(to, v);
    fail("conversion of " + from.describe() + " to " + to.describe());
  }

  P castExpr(const Node *n) {
    const Node *v = n->in[0];
    Type from = v->type, to = n->type;
    if (to.isPointer()) return castTo(to, v);
    if (to.isInt() && from.isFloat()) {
      requireSmallInt(to, "cast");
      return call("cg_cast_" + intSuffixName(to) + "(" + expr(v) + ")");
    }
    if (to.isInt() && (from.isInt() || from.isBool())) {
      if (valuesFit(v, to)) return castTo(to, v);
      return call(intResult(wide(v), to, 0));
    }
    if (to.isFloat() && (from.isFloat() || from.isInt() || from.isBool())) return castTo(to, v);
    if (to.isBool()) return toBool(v);
    fail("cast of " + from.describe() + " to " + to.describe());
  }

  static const char *opText(Op op) {
    switch (op) {
      case Op::Add: return " + ";
      case Op::Sub: return " - ";
      case Op::Mul: return " * ";
      case Op::Div: return " / ";
      case Op::Mod: return " % ";
      case Op::Lt: return " < ";
      case Op::Le: return " <= ";
      case Op::Gt: return " > ";
      case Op::Ge: return " >= ";
      case Op::Eq: return " == ";
      case Op::Ne: return " != ";
      case Op::LAnd: return " && ";
      case Op::LOr: return " || ";
      case Op::BitAnd: return " & ";
      case Op::BitOr: return " | ";
      case Op::BitXor: return " ^ ";
      default: return " ? ";
    }
  }
  static int opPrec(Op op) { return (op == Op::Add || op == Op::Sub) ? kAdd : kMul; }

  P plainArith(const Node *n) { return infix(exprP(n->in[0]), opText(n->op), exprP(n->in[1]), opPrec(n->op)); }

  P arith(const Node *n) {
    const Node *a = n->in[0], *b = n->in[1];
    Type t = n->type;
    if (t.isFloat()) {
      if (n->op == Op::Mod) fail("modulo of floating values (use the rem intrinsic)");
      if (!a->type.isFixpt() && !b->type.isFixpt()) return plainArith(n);
    }
    if (t.isFixpt() || a->type.isFixpt() || b->type.isFixpt() || a->type.isFloat() || b->type.isFloat()) {
      if (n->op == Op::Mod) fail("modulo of fixed-point values");
      return call(fixpt("arithmetic").arith(n->op, fxOperand(a), a->type, fxOperand(b), b->type, t, n->rounding, n->overflow));
    }
    if (!t.isInt()) fail("arithmetic into " + t.describe());
    requireSmallInt(a->type, "integer arithmetic");
    requireSmallInt(b->type, "integer arithmetic");
    if (plainIntArith(n)) return plainArith(n);
    switch (n->op) {
      case Op::Add:
      case Op::Sub: return call(intResult(wide(a) + opText(n->op) + wide(b), t, n->overflow));
      case Op::Mul: {
        const bool u = a->type.isInt() && !a->type.isSigned() && b->type.isInt() && !b->type.isSigned();
        return call(intResult(wide(a, u) + " * " + wide(b, u), t, n->overflow, u));
      }
      case Op::Div: return call("cg_div_" + intSuffixName(t) + "(" + wide(a) + ", " + wide(b) + ", " + (n->overflow ? "1" : "0") + ")");
      case Op::Mod: return call(intResult("cg_mod64(" + wide(a) + ", " + wide(b) + ")", t, n->overflow));
      default: fail("arithmetic operation");
    }
  }

  // A cast that makes the operand's value exact in the comparison's common type; none when the
  // operand already has that type.
  std::string compareOperand(const Node *n, Type common, const char *castText) {
    if (n->type == common) return sub(n, kShift);
    return castText + sub(n, kUnary);
  }

  P compare(const Node *n) {
    const Node *a = n->in[0], *b = n->in[1];
    Type ta = a->type, tb = b->type;
    if (ta.isPointer() || tb.isPointer()) return comparison(exprP(a), n->op, exprP(b));
    if (ta.isFixpt() || tb.isFixpt()) return call(fixpt("comparison").compare(n->op, fxOperand(a), ta, fxOperand(b), tb));
    if (ta.isFloat() || tb.isFloat()) {
      const bool dbl = ta.isDouble() || tb.isDouble() || ta.isInt() || tb.isInt();
      const Type common = dbl ? TypeFactory::doubleType() : TypeFactory::singleType();
      const char *w = dbl ? "(double)" : "(float)";
      return {compareOperand(a, common, w) + opText(n->op) + compareOperand(b, common, w),
              (n->op == Op::Eq || n->op == Op::Ne) ? kEq : kRel};
    }
    requireSmallInt(ta, "comparison");
    requireSmallInt(tb, "comparison");
    // C's own comparison is exact unless a uint32 meets a signed operand.
    const bool ua = isUint32(ta), ub = isUint32(tb);
    if (ua == ub) return comparison(exprP(a), n->op, exprP(b));
    return {wide(a) + opText(n->op) + wide(b), (n->op == Op::Eq || n->op == Op::Ne) ? kEq : kRel};
  }

  P bitop(const Node *n) {
    const Node *a = n->in[0], *b = n->in[1];
    Type t = n->type;
    if (t.isFixpt() || a->type.isFixpt() || b->type.isFixpt())
      return call(fixpt("bit operation").bitop(n->op, fxOperand(a), a->type, fxOperand(b), b->type, t));
    requireSmallInt(t, "bit operation");
    switch (n->op) {
      case Op::BitAnd:
      case Op::BitOr:
      case Op::BitXor: return call(intResult(wide(a) + opText(n->op) + wide(b), t, 0));
      case Op::Shl: return call("cg_wrapu_" + intSuffixName(t) + "(cg_shl64(cg_bits64(" + wide(a) + ", " + std::to_string(t.bits()) + "), " + wide(b) + "))");
      case Op::ShrLogic: return call("cg_wrapu_" + intSuffixName(t) + "(cg_srl64(cg_bits64(" + wide(a) + ", " + std::to_string(t.bits()) + "), " + wide(b) + "))");
      case Op::ShrArith: return call(intResult("cg_sra64(" + wide(a) + ", " + wide(b) + ")", t, 0));
      default: fail("bit operation");
    }
  }

  // The index of an element. An index sum whose overflow could only give an index outside the
  // array (wrapped results of a range within (-2^32 + size, 2^32) all lie outside 0..size-1)
  // prints as plain C arithmetic: an access outside the array has no meaning either way.
  std::string indexExpr(const Node *element) {
    const Node *idx = element->in[1];
    const int64_t count = knownElementCount(element->in[0]);
    if ((idx->op == Op::Add || idx->op == Op::Sub || idx->op == Op::Mul) && count > 0 && count < INT32_MAX &&
        idx->type.isInt() && idx->type.isSigned() && idx->type.bits() == 32 && promotesToInt(idx->in[0]->type) &&
        promotesToInt(idx->in[1]->type) && !materialized_.count(idx)) {
      const std::optional<Interval> e = exactOf(idx);
      const RangeInt span = RangeInt(1) << 32;
      if (e && e->lo > -span + count && e->hi < span) return plainArith(idx).s;
    }
    return expr(idx);
  }

  P varRef(const Node *n) {
    const Var *v = n->var;
    const std::string name = v->kind == VarKind::Global ? storageExpression(*v) : localName(v);
    if (v->kind == VarKind::Global && v->storageCount > 0 && !n->type.isMatrix()) return {name + "[0]", kPrimary};
    return {name, kPrimary};
  }

  P exprP(const Node *n) {
    if (!n) fail("null expression");
    auto m = materialized_.find(n);
    if (m != materialized_.end() && m->second.second) return {localName(m->second.first), kPrimary};
    switch (n->op) {
      case Op::Const: return constant(n);
      case Op::Str: return {cStringLiteral(n->text), kPrimary};
      case Op::NullPtr: return {"NULL", kPrimary};
      case Op::VarRef: return varRef(n);
      case Op::Element: return {sub(n->in[0], kPrimary) + "[" + indexExpr(n) + "]", kPrimary};
      case Op::Re: return {sub(n->in[0], kPrimary) + ".re", kPrimary};
      case Op::Im: return {sub(n->in[0], kPrimary) + ".im", kPrimary};
      case Op::Field: return {sub(n->in[0], kPrimary) + "." + n->text, kPrimary};
      case Op::Deref: return prefix("*", exprP(n->in[0]));
      case Op::AddressOf: return prefix("&", exprP(n->in[0]));
      case Op::FlatView: {
        const Node *v = n->in[0];
        if (v->type.isMatrix()) return exprP(v);
        if (v->op == Op::VarRef && v->var->kind == VarKind::Global && v->var->storageCount > 0)
          return {storageExpression(*v->var), kPrimary};
        return prefix("&", exprP(v));
      }
      case Op::Convert: return convertExpr(n);
      case Op::Cast: return castExpr(n);
      case Op::Reinterpret: {
        Type to = n->type;
        if (to.isFixpt() || n->in[0]->type.isFixpt())
          return call(fixpt("reinterpretation").reinterpret(fxOperand(n->in[0]), n->in[0]->type, to));
        if (to.bits() > 64 || n->in[0]->type.bits() > 64) fail("reinterpretation above 64 bits");
        const std::string c = to.isFixpt() ? fixptContainer(to) : scalarCType(to);
        // The low bits of the stored integer, sign- or zero-extended into the new container.
        const int w = to.bits();
        const std::string bitsExpr = "cg_bits64((int64_t)" + sub(n->in[0], kUnary) + ", " + std::to_string(w) + ")";
        if (!to.isSigned() || w == 64) return {"(" + c + ")" + bitsExpr, kUnary};
        return {"(" + c + ")(((int64_t)" + bitsExpr + " ^ INT64_C(" + std::to_string(int64_t(1) << (w - 1)) +
                    ")) - INT64_C(" + std::to_string(int64_t(1) << (w - 1)) + "))",
                kUnary};
      }
      case Op::Neg: {
        Type t = n->type;
        const Node *a = n->in[0];
        if (t.isFloat()) return prefix("-", exprP(a));
        if (t.isFixpt() || a->type.isFixpt()) return call(fixpt("negation").negate(fxOperand(a), a->type, t, n->overflow));
        if (plainIntArith(n)) return prefix("-", exprP(a));
        return call(intResult("-" + wide(a), t, n->overflow));
      }
      case Op::Not: return {"(uint8_t)" + prefix("!", exprP(n->in[0])).s, kUnary};
      case Op::BitNot:
        if (n->type.isFixpt() || n->in[0]->type.isFixpt())
          return call(fixpt("bit operation").bitop(Op::BitNot, fxOperand(n->in[0]), n->in[0]->type, "", Type(), n->type));
        return call(intResult("~" + wide(n->in[0]), n->type, 0));
      case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Mod: return arith(n);
      case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: case Op::Eq: case Op::Ne:
        return {"(uint8_t)(" + compare(n).s + ")", kUnary};
      case Op::LAnd: case Op::LOr: {
        P a = exprP(n->in[0]), b = exprP(n->in[1]);
        if (n->op == Op::LOr && a.prec == kLAnd) a = {"(" + a.s + ")", kPrimary};
        if (n->op == Op::LOr && b.prec == kLAnd) b = {"(" + b.s + ")", kPrimary};
        return {"(uint8_t)(" + infix(a, opText(n->op), b, n->op == Op::LAnd ? kLAnd : kLOr).s + ")", kUnary};
      }
      case Op::BitAnd: case Op::BitOr: case Op::BitXor: case Op::Shl: case Op::ShrArith: case Op::ShrLogic: return bitop(n);
      case Op::Select:
        return {paren(condP(n->in[0]), condP(n->in[0]).prec < kLOr) + " ? " + sub(n->in[1], kLOr + 1) + " : " + sub(n->in[2], kCond), kCond};
      case Op::MakeComplex: return {"(" + scalarCType(n->type) + "){" + expr(n->in[0]) + ", " + expr(n->in[1]) + "}", kPrimary};
      case Op::Call: {
        std::string s = (n->fcn->kind == FcnKind::Defined ? n->fcn->name : n->fcn->cname) + "(";
        for (size_t i = 0; i < n->in.size(); ++i) s += (i ? ", " : "") + expr(n->in[i]);
        return call(s + ")");
      }
      case Op::Wrapper: return exprP(n->in[0]);
    }
    fail("unknown expression");
  }

  const Ctx &unit_;
  PrintOptions opt_;
  std::shared_ptr<const FixptLowering> fx_;
  bool usesFixpt_ = false;
  std::map<const Var *, std::string> names_;
  std::set<std::string> taken_;
  std::set<std::string> defined_;
  std::vector<std::string> structDefs_;
  std::map<const Node *, std::pair<const Var *, bool>> materialized_;  // call -> (temporary, printed)
  std::vector<std::unique_ptr<Var>> temps_;
  std::unique_ptr<RangeAnalysis> ranges_;  // of the function being printed
  const RangeState *st_ = nullptr;         // before the statement being printed
  std::set<const Stmt *> folded_;           // leading constant assignments printed as start values
};

}  // namespace

std::string storageExpression(const Var &global) { return global.onHeap ? "(*" + global.name + ")" : global.name; }

std::string printC(const Ctx &unit, const PrintOptions &options) {
  Printer p(unit, options);
  return p.run();
}

}  // namespace CG
