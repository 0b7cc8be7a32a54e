// Types of the code-generation IR. Types are immutable and interned process-wide, so a
// CG::Type handle compares equal exactly when the types are the same.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CG {

enum class TypeKind {
  Void,
  Bool,
  Int,      // 8, 16, 32 or 64 bits, signed or not; arithmetic wraps or saturates as stated
  Float,    // 32 (single) or 64 (double) bits, IEEE
  Fixpt,    // binary point: stored integer of 1..128 bits times 2^-fracLen
  Complex,  // {re, im} of a numeric base
  Pointer,  // pointer to base (read-only or not)
  Matrix,   // static matrix of `count` elements of base, flat and column-major; count -1 unknown
  Char,     // the element of strings
  Struct,   // named record of fields
};

struct TypeData;

// Handle on an interned type; a default-constructed handle is the null type.
class Type {
 public:
  Type() = default;
  explicit Type(const TypeData *d) : d_(d) {}
  const TypeData *data() const { return d_; }
  explicit operator bool() const { return d_ != nullptr; }
  bool operator==(const Type &o) const { return d_ == o.d_; }
  bool operator!=(const Type &o) const { return d_ != o.d_; }

  TypeKind kind() const;
  bool isVoid() const { return d_ && kind() == TypeKind::Void; }
  bool isBool() const { return d_ && kind() == TypeKind::Bool; }
  bool isInt() const { return d_ && kind() == TypeKind::Int; }
  bool isFloat() const { return d_ && kind() == TypeKind::Float; }
  bool isDouble() const;
  bool isSingle() const;
  bool isFixpt() const { return d_ && kind() == TypeKind::Fixpt; }
  bool isComplex() const { return d_ && kind() == TypeKind::Complex; }
  bool isPointer() const { return d_ && kind() == TypeKind::Pointer; }
  bool isMatrix() const { return d_ && kind() == TypeKind::Matrix; }
  bool isStruct() const { return d_ && kind() == TypeKind::Struct; }
  bool isChar() const { return d_ && kind() == TypeKind::Char; }
  // Bool, Int, Float or Fixpt.
  bool isRealScalar() const;
  // Int or Fixpt or Bool: values on an integer grid (stored integers).
  bool isIntegerLike() const { return isInt() || isFixpt() || isBool(); }

  int bits() const;         // Int, Float, Fixpt: word length; Bool: 1
  bool isSigned() const;    // Int, Fixpt
  int fracLength() const;   // Fixpt; 0 otherwise
  Type base() const;        // Complex, Pointer, Matrix: the element type
  int64_t count() const;    // Matrix: element count, -1 unknown
  bool readOnly() const;    // Pointer
  bool dynamic() const;     // Matrix of variable size
  const std::string &structName() const;
  const std::vector<std::pair<std::string, Type>> &fields() const;

  // Strips matrices and pointers, then complex: the scalar numeric type.
  Type scalarBase() const;
  // Strips matrices only.
  Type elementType() const;
  bool containsComplex() const;
  bool containsMatrix() const;

  std::string describe() const;  // for diagnostics
  // Bytes of one value in storage (the layout shared with the simulation's buffers): doubles 8,
  // singles 4, integers their width, booleans 1, fixed point its container (1, 2, 4, 8 or 16),
  // complex twice its part, matrices count times the element; 0 for other types.
  int64_t storageBytes() const;

  static Type cast(Type t) { return t; }

 private:
  const TypeData *d_ = nullptr;
};

struct TypeData {
  TypeKind kind = TypeKind::Void;
  int bits = 0;
  bool isSigned = false;
  int fracLen = 0;
  Type base;
  int64_t count = 0;
  bool readOnly = false;
  bool dynamic = false;
  std::string name;
  std::vector<std::pair<std::string, Type>> fields;
};

// Constructors of interned types.
namespace TypeFactory {
Type voidType();
Type boolType();
Type intType(int bits, bool isSigned);  // bits 8, 16, 32, 64
Type targetIntType();                   // int32
Type singleType();
Type doubleType();
Type charType();
// Fixed point of word length 1..128; throws CodeGenError outside that range.
Type fixptType(bool isSigned, int wordLength, int fracLength);
Type complexType(Type base);  // base must be Bool-free real numeric
Type pointerType(Type base, bool readOnly = false);
Type matrixType(Type base, int64_t count, bool dynamic = false);
Type structType(const std::string &name, std::vector<std::pair<std::string, Type>> fields);
// Fixed point with the same word length and sign: for int types the equivalent fixed point.
Type asFixpt(Type t);
}  // namespace TypeFactory

// Matrix view helpers of the older API.
struct Size64 {
  int64_t value = 0;
  Size64() = default;
  Size64(int64_t v) : value(v) {}
  operator int64_t() const { return value; }
};
class MatrixType {
 public:
  explicit MatrixType(Type t) : t_(t.isMatrix() ? t : Type()) {}
  static bool isa(Type t) { return t.isMatrix(); }
  explicit operator bool() const { return bool(t_); }
  Type type() const { return t_; }
  Type baseType() const { return t_ ? t_.base() : Type(); }
  Size64 numElements() const { return t_ ? t_.count() : 0; }

 private:
  Type t_;
};

struct DoubleType { static bool isa(Type t) { return t.isDouble(); } };
struct SingleType { static bool isa(Type t) { return t.isSingle(); } };
struct BoolType { static bool isa(Type t) { return t.isBool(); } };
struct IntegerType {
  static bool isa(Type t) { return t.isInt(); }
  static int numBits(Type t) { return t.bits(); }
  static bool isSigned(Type t) { return t.isSigned(); }
};
struct ComplexType { static bool isa(Type t) { return t.isComplex(); } };
struct FixptType {
  static bool isa(Type t) { return t.isFixpt(); }
  static int numBits(Type t) { return t.bits(); }
  static bool isIntegral(Type t) { return t.isFixpt() && t.fracLength() == 0; }
};
struct ScalarType {
  static Type cast(Type t) { return t.isRealScalar() || t.isComplex() ? t : Type(); }
};

namespace TypeTools {
inline Type scalarBase(Type t) { return t.scalarBase(); }
inline Type stripMatrixAndComplex(Type t) { return t.scalarBase(); }
// Short C-friendly names: "dbl", "sgl", "i8" ... "bool", fixed point "s16n15"; complex prefixed "c".
std::string toShortCName(Type t);
inline std::string createStdName(Type t) { return toShortCName(t); }
}  // namespace TypeTools

// Naming of library functions: float symbol "D", "R", "Z", "C"; fixed point "s16n15", "u8p2".
std::string floatTypeSymbol(Type t);
std::string fixptTypeShortName(Type t);

bool cg_type_contains_complex_type(Type t);
bool cg_type_contains_matrix_type(Type t);
bool cg_type_equals_type(Type a, Type b);

}  // namespace CG
