#include "cg/types.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "cg/errors.h"
#include <zeb.h>

namespace CG {
namespace {

// Key of a type in the intern table: every field of TypeData, fields by their interned handles.
using Key = std::tuple<int, int, bool, int, const TypeData *, int64_t, bool, bool, std::string,
                       std::vector<std::pair<std::string, const TypeData *>>>;

Key keyOf(const TypeData &d) {
  std::vector<std::pair<std::string, const TypeData *>> f;
  for (const auto &[n, t] : d.fields) f.emplace_back(n, t.data());
  return Key(int(d.kind), d.bits, d.isSigned, d.fracLen, d.base.data(), d.count, d.readOnly,
             d.dynamic, d.name, std::move(f));
}

Type intern(TypeData d) {
  static std::mutex mutex;
  static std::map<Key, std::unique_ptr<TypeData>> table;
  std::lock_guard<std::mutex> lock(mutex);
  Key k = keyOf(d);
  auto it = table.find(k);
  if (it == table.end()) it = table.emplace(std::move(k), std::make_unique<TypeData>(std::move(d))).first;
  return Type(it->second.get());
}

TypeData make(TypeKind k) {
  TypeData d;
  d.kind = k;
  return d;
}

const std::string kEmpty;
const std::vector<std::pair<std::string, Type>> kNoFields;

}  // namespace

TypeKind Type::kind() const { return d_ ? d_->kind : TypeKind::Void; }
bool Type::isDouble() const { return isFloat() && d_->bits == 64; }
bool Type::isSingle() const { return isFloat() && d_->bits == 32; }
bool Type::isRealScalar() const { return isBool() || isInt() || isFloat() || isFixpt(); }
int Type::bits() const { return d_ ? d_->bits : 0; }
bool Type::isSigned() const { return d_ && d_->isSigned; }
int Type::fracLength() const { return d_ ? d_->fracLen : 0; }
Type Type::base() const { return d_ ? d_->base : Type(); }
int64_t Type::count() const { return d_ ? d_->count : 0; }
bool Type::readOnly() const { return d_ && d_->readOnly; }
bool Type::dynamic() const { return d_ && d_->dynamic; }
const std::string &Type::structName() const { return d_ ? d_->name : kEmpty; }
const std::vector<std::pair<std::string, Type>> &Type::fields() const {
  return d_ ? d_->fields : kNoFields;
}

Type Type::elementType() const {
  Type t = *this;
  while (t.isMatrix()) t = t.base();
  return t;
}

Type Type::scalarBase() const {
  Type t = *this;
  while (t.isMatrix() || t.isPointer()) t = t.base();
  if (t.isComplex()) t = t.base();
  return t;
}

bool Type::containsComplex() const {
  Type t = *this;
  while (t.isMatrix() || t.isPointer()) t = t.base();
  return t.isComplex();
}

bool Type::containsMatrix() const {
  Type t = *this;
  while (t.isPointer()) t = t.base();
  return t.isMatrix();
}

int64_t Type::storageBytes() const {
  switch (kind()) {
    case TypeKind::Bool: return 1;
    case TypeKind::Int:
    case TypeKind::Float: return bits() / 8;
    case TypeKind::Fixpt: {
      const int w = bits();
      return w <= 8 ? 1 : w <= 16 ? 2 : w <= 32 ? 4 : w <= 64 ? 8 : 16;
    }
    case TypeKind::Complex: return 2 * base().storageBytes();
    case TypeKind::Matrix: return count() < 0 ? 0 : count() * base().storageBytes();
    default: return 0;
  }
}

std::string Type::describe() const {
  if (!d_) return "<null type>";
  switch (kind()) {
    case TypeKind::Void: return "void";
    case TypeKind::Bool: return "boolean";
    case TypeKind::Int: return std::string(isSigned() ? "int" : "uint") + std::to_string(bits());
    case TypeKind::Float: return bits() == 64 ? "double" : "single";
    case TypeKind::Fixpt: return fixptTypeShortName(*this);
    case TypeKind::Complex: return "complex " + base().describe();
    case TypeKind::Pointer: return std::string(readOnly() ? "const " : "") + base().describe() + " *";
    case TypeKind::Matrix:
      return base().describe() + "[" + (count() < 0 ? std::string("?") : std::to_string(count())) + "]";
    case TypeKind::Char: return "char";
    case TypeKind::Struct: return "struct " + structName();
  }
  return "?";
}

namespace TypeFactory {

Type voidType() { return intern(make(TypeKind::Void)); }
Type boolType() {
  TypeData d = make(TypeKind::Bool);
  d.bits = 1;
  return intern(d);
}
Type intType(int bits, bool isSigned) {
  if (bits != 8 && bits != 16 && bits != 32 && bits != 64)
    fail("integer type of " + std::to_string(bits) + " bits");
  TypeData d = make(TypeKind::Int);
  d.bits = bits;
  d.isSigned = isSigned;
  return intern(d);
}
Type targetIntType() { return intType(32, true); }
Type singleType() {
  TypeData d = make(TypeKind::Float);
  d.bits = 32;
  d.isSigned = true;
  return intern(d);
}
Type doubleType() {
  TypeData d = make(TypeKind::Float);
  d.bits = 64;
  d.isSigned = true;
  return intern(d);
}
Type charType() { return intern(make(TypeKind::Char)); }
Type fixptType(bool isSigned, int wordLength, int fracLength) {
  // Parameters can ask for arithmetic wider than the generated code's widest word: a refusal of
  // the model, with its id, not a fault of the generator.
  if (wordLength > 128)
    throw zeb::HostError("dsphost:cg:wordLengthBeyond128",
                         "generated code holds fixed-point words of at most 128 bits, not " +
                             std::to_string(wordLength),
                         {std::to_string(wordLength)});
  if (wordLength < 1) fail("fixed-point word length " + std::to_string(wordLength) + " outside 1..128");
  TypeData d = make(TypeKind::Fixpt);
  d.bits = wordLength;
  d.isSigned = isSigned;
  d.fracLen = fracLength;
  return intern(d);
}
Type complexType(Type base) {
  if (!base.isInt() && !base.isFloat() && !base.isFixpt())
    fail("complex type of " + base.describe());
  TypeData d = make(TypeKind::Complex);
  d.base = base;
  return intern(d);
}
Type pointerType(Type base, bool readOnly) {
  if (!base) fail("pointer to a null type");
  TypeData d = make(TypeKind::Pointer);
  d.base = base;
  d.readOnly = readOnly;
  return intern(d);
}
Type matrixType(Type base, int64_t count, bool dynamic) {
  if (!base || base.isVoid()) fail("matrix of a null or void type");
  if (count < -1) fail("matrix of negative size");
  TypeData d = make(TypeKind::Matrix);
  d.base = base;
  d.count = count;
  d.dynamic = dynamic;
  return intern(d);
}
Type structType(const std::string &name, std::vector<std::pair<std::string, Type>> fields) {
  TypeData d = make(TypeKind::Struct);
  d.name = name;
  d.fields = std::move(fields);
  return intern(d);
}
Type asFixpt(Type t) {
  if (t.isFixpt()) return t;
  if (t.isInt()) return fixptType(t.isSigned(), t.bits(), 0);
  if (t.isBool()) return fixptType(false, 1, 0);
  if (t.isComplex()) return complexType(asFixpt(t.base()));
  fail("no fixed-point equivalent of " + t.describe());
}

}  // namespace TypeFactory

std::string fixptTypeShortName(Type t) {
  if (t.isComplex()) t = t.base();
  if (!t.isFixpt()) fail("fixptTypeShortName of " + t.describe());
  const int fl = t.fracLength();
  return std::string(t.isSigned() ? "s" : "u") + std::to_string(t.bits()) +
         (fl < 0 ? "p" + std::to_string(-static_cast<long long>(fl)) : "n" + std::to_string(fl));
}

std::string floatTypeSymbol(Type t) {
  Type e = t.elementType();
  if (e.isPointer()) e = e.base().elementType();
  const bool cplx = e.isComplex();
  Type s = cplx ? e.base() : e;
  if (s.isDouble()) return cplx ? "Z" : "D";
  if (s.isSingle()) return cplx ? "C" : "R";
  fail("floatTypeSymbol of " + t.describe());
}

namespace TypeTools {
std::string toShortCName(Type t) {
  Type e = t.elementType();
  if (e.isComplex()) return "c" + toShortCName(e.base());
  switch (e.kind()) {
    case TypeKind::Bool: return "bool";
    case TypeKind::Float: return e.bits() == 64 ? "dbl" : "sgl";
    case TypeKind::Int: return std::string(e.isSigned() ? "i" : "u") + std::to_string(e.bits());
    case TypeKind::Fixpt: return fixptTypeShortName(e);
    default: fail("no short name for " + t.describe());
  }
}
}  // namespace TypeTools

bool cg_type_contains_complex_type(Type t) { return t.containsComplex(); }
bool cg_type_contains_matrix_type(Type t) { return t.containsMatrix(); }
bool cg_type_equals_type(Type a, Type b) { return a == b; }

}  // namespace CG
