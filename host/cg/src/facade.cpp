#include "cg/facade.h"

#include "cg/errors.h"

namespace CG {

using namespace TypeFactory;

Type SimpleConstructionFacade::readOnlyT(Type t) {
  if (t.isPointer()) return pointerType(t.base(), true);
  if (t.isMatrix()) return pointerType(t.elementType(), true);
  return t;  // a scalar passed by value is read-only already
}

Function *SimpleConstructionFacade::externFcn(const std::string &name, const std::vector<Type> &argTypes,
                                              const std::vector<std::string> &argNames,
                                              const std::vector<Type> &resultTypes,
                                              const std::vector<std::string> &) {
  if (resultTypes.size() > 1) fail("extern function '" + name + "' with more than one result");
  if (!isValidCIdentifier(name)) fail("extern function name '" + name + "' is not a C identifier");
  Function *f = irCtx()->newExternFunction(name, resultTypes.empty() ? voidType() : resultTypes[0], argTypes, argNames);
  f->setReferencesOnlyUnmodeledGlobals(true);
  return f;
}

CoreConstructionFacade::CoreConstructionFacade(Function *fcn, CoreDomainTypeChecker *checker,
                                               const MathModes *modes, bool, bool)
    : SimpleConstructionFacade(fcn && fcn->owner ? fcn->owner : (checker ? checker->context() : nullptr), fcn,
                               modes ? modes->rounding : 3, modes ? modes->overflow : 0) {}

Type FixptConstructionFacade::fxpDtProp2T(Type t, int exponent) {
  Type b = t.isComplex() ? t.base() : t;
  if (!b.isFixpt()) fail("exponent-shifted type of " + t.describe());
  Type r = fixptType(b.isSigned(), b.bits(), b.fracLength() - exponent);
  return t.isComplex() ? complexType(r) : r;
}

Type FixptConstructionFacade::coarserFixptType(Type t, int bits) {
  Type b = t.isComplex() ? t.base() : t;
  if (!b.isFixpt()) fail("container type of " + t.describe());
  Type r = fixptType(b.isSigned(), bits, b.fracLength());
  return t.isComplex() ? complexType(r) : r;
}

std::string FixptConstructionFacade::roundingModeFullName(int r) {
  static const char *n[] = {"Zero", "Nearest", "Ceiling", "Floor", "Simplest", "Round", "Convergent"};
  if (r < 0 || r > 6) fail("rounding code " + std::to_string(r));
  return n[r];
}
std::string FixptConstructionFacade::roundingModeShortName(int r) {
  static const char *n[] = {"Zero", "Nrst", "Ceil", "Flr", "Smpl", "Rnd", "Cnv"};
  if (r < 0 || r > 6) fail("rounding code " + std::to_string(r));
  return n[r];
}
std::string FixptConstructionFacade::overflowModeShortName(int o) {
  if (o < 0 || o > 1) fail("overflow code " + std::to_string(o));
  return o ? "Sat" : "Wrp";
}

}  // namespace CG

namespace DSPCG {

using namespace CG;
using namespace CG::TypeFactory;

namespace {
Node *need(const GenericVal &v, const char *what) {
  if (v.isNull()) fail(std::string(what) + ": null value");
  return v.node();
}
}  // namespace

ConstructionFacade::~ConstructionFacade() = default;

IdxRef ConstructionFacade::localIdxVar(Type t, const std::string &name, const char *file, int line) {
  src(file, line);
  if (!t.isIntegerLike() && !t.isPointer()) fail("index local '" + name + "' of type " + t.describe());
  return IdxRef(ref(declareLocal(name, t, nullptr)), this);
}
IdxRef ConstructionFacade::localIdxVar(Type t, const std::string &name, double init, const char *file, int line) {
  src(file, line);
  if (!t.isIntegerLike()) fail("index local '" + name + "' of type " + t.describe());
  return IdxRef(ref(declareLocal(name, t, constant(init, t))), this);
}
IdxRef ConstructionFacade::localIdxVar(Type t, const std::string &name, const IdxVal &init, const char *file, int line) {
  src(file, line);
  if (!t.isIntegerLike()) fail("index local '" + name + "' of type " + t.describe());
  return IdxRef(ref(declareLocal(name, t, need(init, "initial value"))), this);
}
NumRef ConstructionFacade::localNumVar(Type t, const std::string &name, const char *file, int line) {
  src(file, line);
  return NumRef(ref(declareLocal(name, t, nullptr)), this);
}
NumRef ConstructionFacade::localNumVar(Type t, const std::string &name, double init, const char *file, int line) {
  src(file, line);
  Type s = t.isMatrix() ? t.elementType() : t;
  return NumRef(ref(declareLocal(name, t, constant(init, s))), this);
}
NumRef ConstructionFacade::localNumVar(Type t, const std::string &name, const NumVal &init, const char *file, int line) {
  src(file, line);
  return NumRef(ref(declareLocal(name, t, need(init, "initial value"))), this);
}
NumRef ConstructionFacade::localConstArray(Type element, const std::string &name, const std::vector<double> &values,
                                           const char *file, int line) {
  src(file, line);
  if (values.empty()) fail("constant array '" + name + "' without values");
  Var *v = declareLocal(name, matrixType(element, static_cast<int64_t>(values.size()) / (element.isComplex() ? 2 : 1)), nullptr);
  v->arrayInit = values;
  return NumRef(ref(v), this);
}
NumRef ConstructionFacade::localString(const std::string &name, const std::string &text, const char *file, int line) {
  src(file, line);
  Var *v = declareLocal(name, matrixType(charType(), static_cast<int64_t>(text.size()) + 1), nullptr);
  v->stringInit = text;
  v->hasStringInit = true;
  return NumRef(ref(v), this);
}

void ConstructionFacade::append(const Statement &s, const char *file, int line) {
  if (!s) fail("append of an empty statement");
  if (s.builder() && s.builder()->irCtx() != irCtx()) fail("statement of another code unit");
  s.stmt()->srcFile = file ? file : "";
  s.stmt()->srcLine = line;
  Builder::append(s.stmt());
}
void ConstructionFacade::append(const GenericVal &e, const char *file, int line) {
  src(file, line);
  Builder::append(exprStmt(need(e, "statement")));
}
void ConstructionFacade::append(const std::string &comment, const char *file, int line) {
  src(file, line);
  Builder::append(commentStmt(comment));
}
void ConstructionFacade::minusAssign(const NumRef &a, const NumVal &b, const char *file, int line) {
  append(a -= b, file, line);
}

void ConstructionFacade::beginCFor(const Statement &init, const IdxVal &cond, const Statement &step, const char *file, int line) {
  src(file, line);
  beginFor(init.stmt(), cond.isNull() ? nullptr : cond.node(), step.stmt());
}
void ConstructionFacade::endCFor(const char *file, int line) {
  src(file, line);
  endFor();
}
void ConstructionFacade::beginMFor(const IdxRef &var, const IdxVal &first, const IdxVal &last, const char *file, int line) {
  src(file, line);
  beginFor((var = first).stmt(), (var <= last).node(), (++var).stmt());
}
void ConstructionFacade::endMFor(const char *file, int line) { endCFor(file, line); }
void ConstructionFacade::beginWhile(const IdxVal &cond, const char *file, int line) {
  src(file, line);
  Builder::beginWhile(need(cond, "while condition"));
}
void ConstructionFacade::endWhile(const char *file, int line) {
  src(file, line);
  Builder::endWhile();
}
void ConstructionFacade::beginDoWhile(const char *file, int line) {
  src(file, line);
  Builder::beginDoWhile();
}
void ConstructionFacade::endDoWhile(const IdxVal &cond, const char *file, int line) {
  src(file, line);
  Builder::endDoWhile(need(cond, "do-while condition"));
}
void ConstructionFacade::beginIf(const IdxVal &cond, const char *file, int line) {
  src(file, line);
  Builder::beginIf(need(cond, "if condition"));
}
void ConstructionFacade::beginElseIf(const IdxVal &cond, const char *file, int line) {
  src(file, line);
  Builder::beginElseIf(need(cond, "else-if condition"));
}
void ConstructionFacade::beginElse(const char *file, int line) {
  src(file, line);
  Builder::beginElse();
}
void ConstructionFacade::endIf(const char *file, int line) {
  src(file, line);
  Builder::endIf();
}

NumVal ConstructionFacade::cast(const NumVal &v, Type t) { return NumVal(Builder::cast(need(v, "cast"), t), this); }
IdxVal ConstructionFacade::cast(const IdxVal &v, Type t) { return IdxVal(Builder::cast(need(v, "cast"), t), this); }
NumVal ConstructionFacade::division(const NumVal &a, const NumVal &b, Type t) {
  return NumVal(divide(need(a, "division"), need(b, "division"), t), this);
}
NumVal ConstructionFacade::multiply(const NumVal &a, const NumVal &b, Type prodT, Type accT) {
  return NumVal(Builder::multiply(need(a, "multiply"), need(b, "multiply"), prodT, accT), this);
}
IdxVal ConstructionFacade::modulo(const IdxVal &a, const IdxVal &b) {
  return IdxVal(binary(Op::Mod, need(a, "modulo"), need(b, "modulo"), Type(), false), this);
}
NumVal ConstructionFacade::normSq(const NumVal &v, Type prodT, Type accT) {
  return NumVal(Builder::normSq(need(v, "normSq"), prodT, accT), this);
}
NumVal ConstructionFacade::complex(const NumVal &re, const NumVal &im, Type t) {
  return NumVal(makeComplex(need(re, "complex"), need(im, "complex"), t), this);
}
NumVal ConstructionFacade::complex(const NumVal &re, double im, Type t) {
  Node *r = need(re, "complex");
  Type base = t ? scalarOf(t) : r->type;
  return NumVal(makeComplex(r, constant(im, base), t), this);
}
NumVal ConstructionFacade::complexReal(const NumVal &v) { return NumVal(re(need(v, "real part")), this); }
NumVal ConstructionFacade::complexImag(const NumVal &v) { return NumVal(im(need(v, "imaginary part")), this); }
NumVal ConstructionFacade::complexConjugate(const NumVal &v) { return NumVal(conj(need(v, "conjugate")), this); }
IdxVal ConstructionFacade::logicalAnd(const IdxVal &a, const IdxVal &b) { return IdxVal(binary(Op::LAnd, need(a, "and"), need(b, "and")), this); }
IdxVal ConstructionFacade::logicalAnd(bool a, const IdxVal &b) { return IdxVal(binary(Op::LAnd, boolConst(a), need(b, "and")), this); }
IdxVal ConstructionFacade::logicalOr(const IdxVal &a, const IdxVal &b) { return IdxVal(binary(Op::LOr, need(a, "or"), need(b, "or")), this); }
IdxVal ConstructionFacade::logicalOr(bool a, const IdxVal &b) { return IdxVal(binary(Op::LOr, boolConst(a), need(b, "or")), this); }
NumVal ConstructionFacade::logicalCondition(const IdxVal &c, const NumVal &a, const NumVal &b, Type t) {
  return NumVal(select(need(c, "condition"), need(a, "?:"), need(b, "?:"), t), this);
}
IdxVal ConstructionFacade::logicalCondition(const IdxVal &c, const IdxVal &a, const IdxVal &b, Type t) {
  return IdxVal(select(need(c, "condition"), need(a, "?:"), need(b, "?:"), t), this);
}
IdxVal ConstructionFacade::shiftRightLogic(const IdxVal &a, const IdxVal &n) {
  return IdxVal(binary(Op::ShrLogic, need(a, "shift"), need(n, "shift")), this);
}
IdxVal ConstructionFacade::shiftRightArith(const IdxVal &a, const IdxVal &n) {
  return IdxVal(binary(Op::ShrArith, need(a, "shift"), need(n, "shift")), this);
}
IdxVal ConstructionFacade::shiftRightLogic(const IdxVal &a, int64_t n) {
  return IdxVal(binary(Op::ShrLogic, need(a, "shift"), intConst(n)), this);
}
IdxVal ConstructionFacade::shiftRightArith(const IdxVal &a, int64_t n) {
  return IdxVal(binary(Op::ShrArith, need(a, "shift"), intConst(n)), this);
}
IdxVal ConstructionFacade::floor(const NumVal &v) {
  Node *x = need(v, "floor");
  Function *f = IntrinsicFcn::lookup(irCtx(), Intrinsic::Floor, sint32T());
  return IdxVal(call(f, {x}), this);
}
NumVal ConstructionFacade::fxpReInterpretWithContainerChange(const NumVal &v, Type t) {
  return NumVal(reinterpret(need(v, "reinterpretation"), t), this);
}
NumVal ConstructionFacade::addressOf(const GenericVal &v) { return NumVal(Builder::addressOf(need(v, "address")), this); }
NumVal ConstructionFacade::deref(const NumVal &p) { return NumVal(Builder::deref(need(p, "dereference")), this); }
NumRef ConstructionFacade::derefToRef(const NumVal &p) { return NumRef(Builder::deref(need(p, "dereference")), this); }
IdxRef ConstructionFacade::derefToIdxRef(const NumVal &p) { return IdxRef(Builder::deref(need(p, "dereference")), this); }

namespace {
std::vector<Node *> nodesOf(const std::vector<GenericVal> &args) {
  std::vector<Node *> n;
  for (const GenericVal &a : args) n.push_back(a.node());
  return n;
}
}  // namespace

NumVal ConstructionFacade::callNumVal(Function *f, const std::vector<GenericVal> &args) {
  return NumVal(call(f, nodesOf(args)), this);
}
IdxVal ConstructionFacade::callIdxVal(Function *f, const std::vector<GenericVal> &args) {
  return IdxVal(call(f, nodesOf(args)), this);
}
GenericVal ConstructionFacade::callStmtVal(Function *f, const std::vector<GenericVal> &args) {
  return GenericVal(call(f, nodesOf(args)), this);
}

NumRef ConstructionFacade::toStaticSingletonMatrix(const NumRef &r, int64_t) {
  return NumRef(flatView(need(r, "matrix view")), this);
}
IdxRef ConstructionFacade::toStaticSingletonMatrix(const IdxRef &r, int64_t) {
  return IdxRef(flatView(need(r, "matrix view")), this);
}
Type ConstructionFacade::matrixBaseT(const GenericVal &r) {
  Type t = r.getValType();
  while (t.isMatrix() || t.isPointer()) t = t.base();
  return t;
}
bool ConstructionFacade::hasDynamicMatrixType(const GenericVal &r) {
  Type t = r.getValType();
  return t.isMatrix() && t.dynamic();
}

NumVal ConstructionFacade::logThis(const NumVal &v, const std::string &, const std::string &) { return v; }
IdxVal ConstructionFacade::logThis(const IdxVal &v, const std::string &, const std::string &) { return v; }

}  // namespace DSPCG
