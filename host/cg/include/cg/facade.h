// The construction facades: thin layers over the one builder. CG::SimpleConstructionFacade gives
// types, modes and extern declarations; CG::CoreConstructionFacade adds default product and
// accumulator types and constants; DSPCG::ConstructionFacade adds declarations, statements,
// control flow and the signal-processing expression helpers. Every operation that appends takes
// an optional source tag (file, line).
#pragma once

#include <string>
#include <vector>

#include "cg/builder.h"
#include "cg/intrinsics.h"
#include "cg/values.h"

namespace CG {

class CoreDomainTypeChecker {
 public:
  explicit CoreDomainTypeChecker(Ctx *ctx) : ctx_(ctx) {}
  Ctx *context() const { return ctx_; }

 private:
  Ctx *ctx_;
};

class SimpleConstructionFacade : public Builder {
 public:
  SimpleConstructionFacade(Ctx *ctx, Function *fcn, int rounding, int overflow)
      : Builder(ctx, fcn, rounding, overflow) {}

  static Type sint32T() { return TypeFactory::targetIntType(); }
  static Type uint32T() { return TypeFactory::intType(32, false); }
  static Type boolT() { return TypeFactory::boolType(); }
  static Type doubleT() { return TypeFactory::doubleType(); }
  static Type singleT() { return TypeFactory::singleType(); }
  static Type complexT(Type t) { return TypeFactory::complexType(t); }
  static Type pointerT(Type t) { return TypeFactory::pointerType(t); }
  static Type readOnlyT(Type t);
  static Type staticMatrixT(Type t, int64_t n) { return TypeFactory::matrixType(t, n); }
  static Type staticUnknownMatrixT(Type t) { return TypeFactory::pointerType(t); }
  static Type voidT() { return TypeFactory::voidType(); }
  static Type charPtrT() { return TypeFactory::pointerType(TypeFactory::charType()); }
  // A boolean constant value.
  IdxVal boolE(bool v) { return IdxVal(boolConst(v), this); }

  Ctx *context() const { return irCtx(); }
  MathModes mathModes() const { return MathModes(overflowMode(), roundingMode()); }
  int getNumRoundingMode() const { return roundingMode(); }
  void setNumRoundingMode(int r) { setRoundingMode(r); }
  int getNumOverflowMode() const { return overflowMode(); }
  void setNumOverflowMode(int o) { setOverflowMode(o); }
  void setDefaultUtilityFcnScope(const void *scope) { utilityScope_ = scope; }
  const void *getDefaultUtilityFcnScope() const { return utilityScope_; }

  // Declares an extern C function (host library and device run-time entry points). At most one
  // result type; none means void.
  Function *externFcn(const std::string &name, const std::vector<Type> &argTypes,
                      const std::vector<std::string> &argNames, const std::vector<Type> &resultTypes,
                      const std::vector<std::string> &resultNames = {});

 private:
  const void *utilityScope_ = nullptr;
};

class CoreConstructionFacade : public SimpleConstructionFacade {
 public:
  CoreConstructionFacade(Ctx *ctx, Function *fcn, int rounding, int overflow)
      : SimpleConstructionFacade(ctx, fcn, rounding, overflow) {}
  // On an existing IR function (the older route's logging): modes from `modes` or rounding 3,
  // overflow 0.
  CoreConstructionFacade(Function *fcn, CoreDomainTypeChecker *checker, const MathModes *modes,
                         bool flag1 = false, bool flag2 = false);

  IdxVal idxConst(int64_t v, Type t = TypeFactory::targetIntType()) { return IdxVal(intConst(v, t), this); }
  NumVal numConst(double v, Type t) { return NumVal(constant(v, t), this); }
};

struct CoreAnalysisFacade {
  static bool isComplex(Type t) { return t.containsComplex(); }
  static bool isComplex(const GenericVal &v) { return v.getValType().containsComplex(); }
  static Type baseT(Type t) { return t.isComplex() ? t.base() : t; }
  static Type baseT(const GenericVal &v) { return baseT(v.getValType()); }
};

struct FixptConstructionFacade {
  // Fixed-point type of a signedness, word length and fraction length.
  static Type fxpDtProp(bool isSigned, int wordLength, int fracLength) {
    return TypeFactory::fixptType(isSigned, wordLength, fracLength);
  }
  // The same type with its scaling shifted by `exponent` (fraction length minus exponent).
  static Type fxpDtProp2T(Type t, int exponent);
  static Type coarserFixptType(Type t, int bits);
  static std::string roundingModeFullName(int r);
  static std::string roundingModeShortName(int r);
  static std::string overflowModeShortName(int o);
};

}  // namespace CG

namespace DSPCG {

using CG::GenericVal;
using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Statement;
using CG::Type;

class ConstructionFacade : public CG::CoreConstructionFacade {
 public:
  ConstructionFacade(CG::Ctx *ctx, CG::Function *fcn, int rounding, int overflow)
      : CG::CoreConstructionFacade(ctx, fcn, rounding, overflow) {}
  ~ConstructionFacade() override;

  // --- declarations: every call declares a new variable, also for a repeated name ---
  IdxRef localIdxVar(Type t, const std::string &name, const char *file = nullptr, int line = 0);
  IdxRef localIdxVar(Type t, const std::string &name, double init, const char *file = nullptr, int line = 0);
  IdxRef localIdxVar(Type t, const std::string &name, const IdxVal &init, const char *file = nullptr, int line = 0);
  // An integer literal as the initial value (0 would otherwise be taken for a null file name).
  IdxRef localIdxVar(Type t, const std::string &name, int init, const char *file = nullptr, int line = 0) {
    return localIdxVar(t, name, static_cast<double>(init), file, line);
  }
  NumRef localNumVar(Type t, const std::string &name, const char *file = nullptr, int line = 0);
  NumRef localNumVar(Type t, const std::string &name, double init, const char *file = nullptr, int line = 0);
  NumRef localNumVar(Type t, const std::string &name, const NumVal &init, const char *file = nullptr, int line = 0);
  NumRef localNumVar(Type t, const std::string &name, int init, const char *file = nullptr, int line = 0) {
    return localNumVar(t, name, static_cast<double>(init), file, line);
  }
  // A local array with constant initial values.
  NumRef localConstArray(Type element, const std::string &name, const std::vector<double> &values,
                         const char *file = nullptr, int line = 0);
  // A char array local holding a copy of `text`.
  NumRef localString(const std::string &name, const std::string &text, const char *file = nullptr, int line = 0);

  // --- statements ---
  void append(const Statement &s, const char *file = nullptr, int line = 0);
  void append(const GenericVal &expression, const char *file = nullptr, int line = 0);
  void append(const std::string &comment, const char *file = nullptr, int line = 0);
  void append(const char *comment, const char *file = nullptr, int line = 0) { append(std::string(comment ? comment : ""), file, line); }
  void minusAssign(const NumRef &a, const NumVal &b, const char *file = nullptr, int line = 0);

  // --- control flow ---
  void beginCFor(const Statement &init, const IdxVal &cond, const Statement &step, const char *file = nullptr, int line = 0);
  void endCFor(const char *file = nullptr, int line = 0);
  // Inclusive: var = first .. last by 1; no pass when last < first.
  void beginMFor(const IdxRef &var, const IdxVal &first, const IdxVal &last, const char *file = nullptr, int line = 0);
  void endMFor(const char *file = nullptr, int line = 0);
  void beginWhile(const IdxVal &cond, const char *file = nullptr, int line = 0);
  void endWhile(const char *file = nullptr, int line = 0);
  void beginDoWhile(const char *file = nullptr, int line = 0);
  void endDoWhile(const IdxVal &cond, const char *file = nullptr, int line = 0);
  void beginIf(const IdxVal &cond, const char *file = nullptr, int line = 0);
  void beginElseIf(const IdxVal &cond, const char *file = nullptr, int line = 0);
  void beginElse(const char *file = nullptr, int line = 0);
  void endIf(const char *file = nullptr, int line = 0);

  // --- expressions ---
  NumVal cast(const NumVal &v, Type t);
  IdxVal cast(const IdxVal &v, Type t);
  NumVal division(const NumVal &a, const NumVal &b, Type t);
  NumVal multiply(const NumVal &a, const NumVal &b, Type prodT, Type accT = Type());
  IdxVal modulo(const IdxVal &a, const IdxVal &b);
  NumVal normSq(const NumVal &v, Type prodT = Type(), Type accT = Type());
  NumVal complex(const NumVal &re, const NumVal &im, Type t = Type());
  NumVal complex(const NumVal &re, double im, Type t = Type());
  NumVal complexReal(const NumVal &v);
  NumVal complexImag(const NumVal &v);
  NumVal complexConjugate(const NumVal &v);
  static bool containsComplexType(Type t) { return t.containsComplex(); }
  IdxVal logicalAnd(const IdxVal &a, const IdxVal &b);
  IdxVal logicalAnd(bool a, const IdxVal &b);
  IdxVal logicalOr(const IdxVal &a, const IdxVal &b);
  IdxVal logicalOr(bool a, const IdxVal &b);
  NumVal logicalCondition(const IdxVal &c, const NumVal &a, const NumVal &b, Type t = Type());
  IdxVal logicalCondition(const IdxVal &c, const IdxVal &a, const IdxVal &b, Type t = Type());
  IdxVal shiftRightLogic(const IdxVal &a, const IdxVal &n);
  IdxVal shiftRightArith(const IdxVal &a, const IdxVal &n);
  IdxVal shiftRightLogic(const IdxVal &a, int64_t n);
  IdxVal shiftRightArith(const IdxVal &a, int64_t n);
  IdxVal floor(const NumVal &v);  // into sint32
  NumVal fxpReInterpretWithContainerChange(const NumVal &v, Type t);
  NumVal addressOf(const GenericVal &v);
  NumVal deref(const NumVal &p);
  NumRef derefToRef(const NumVal &p);
  IdxRef derefToIdxRef(const NumVal &p);
  NumVal callNumVal(CG::Function *f, const std::vector<GenericVal> &args);
  IdxVal callIdxVal(CG::Function *f, const std::vector<GenericVal> &args);
  IdxVal callIdxVal(CG::Function *f, const GenericVal &a) { return callIdxVal(f, std::vector<GenericVal>{a}); }
  IdxVal callIdxVal(CG::Function *f, const GenericVal &a, const GenericVal &b) { return callIdxVal(f, std::vector<GenericVal>{a, b}); }
  GenericVal callStmtVal(CG::Function *f, const std::vector<GenericVal> &args);

  // --- views ---
  NumRef toStaticSingletonMatrix(const NumRef &r, int64_t n = 1);
  IdxRef toStaticSingletonMatrix(const IdxRef &r, int64_t n = 1);
  static Type matrixBaseT(const GenericVal &r);
  static bool hasDynamicMatrixType(const GenericVal &r);
  static NumRef nullNumRef() { return NumRef(); }
  static IdxRef nullIdxRef() { return IdxRef(); }

  // Knob tags: the value, unchanged (a statement of only a tag prints as nothing).
  NumVal logThis(const NumVal &v, const std::string &knob, const std::string &knob2 = "");
  IdxVal logThis(const IdxVal &v, const std::string &knob, const std::string &knob2 = "");

 protected:
  void src(const char *file, int line) { setSource(file, line); }
};

}  // namespace DSPCG
