#include "cg/logging.h"

#include <limits>
#include <map>
#include <mutex>

#include "cg/block_context.h"
#include "cg/builder.h"
#include "cg/errors.h"
#include "cg/facade.h"

namespace CG {
namespace LOGGING {

using namespace TypeFactory;

namespace {
// IR context -> owning unit; units register on first lookup through their logging context.
std::mutex registryMutex;
std::map<const Ctx *, LocationLoggingCtx *> &registry() {
  static std::map<const Ctx *, LocationLoggingCtx *> r;
  return r;
}
constexpr int kMaxKnobSlots = 256;
}  // namespace

LocationLoggingCtx::LocationLoggingCtx(ModelCodeUnit &unit) : unit_(unit) {
  std::lock_guard<std::mutex> lock(registryMutex);
  registry()[&unit.ctx()] = this;
}

LocationLoggingCtx::~LocationLoggingCtx() {
  std::lock_guard<std::mutex> lock(registryMutex);
  auto it = registry().find(&unit_.ctx());
  if (it != registry().end() && it->second == this) registry().erase(it);
}

LocationLoggingCtx *LocationLoggingCtx::get(Ctx *irCtx) {
  std::lock_guard<std::mutex> lock(registryMutex);
  auto it = registry().find(irCtx);
  return it == registry().end() ? nullptr : it->second;
}

bool LocationLoggingCtx::isInCodeGen(const LocationLoggingCtx *c) { return c && c->unit_.inCodeGen; }

Ctx *LocationLoggingCtx::ctx(const LocationLoggingCtx *c) { return c ? &c->unit_.ctx() : nullptr; }

Var *LocationLoggingCtx::getFakeObjectVar() {
  if (!fake_) {
    Type t = structType("cg_LocLogging", {{"locLogging", targetIntType()}});
    fake_ = unit_.ctx().newGlobal(unit_.ctx().uniqueGlobalName("cg_loc_logging"), t, 0);
  }
  return fake_;
}

Var *LocationLoggingCtx::getDataTablesVar() {
  if (!tables_) {
    tables_ = unit_.ctx().newGlobal(unit_.ctx().uniqueGlobalName("cg_loc_logging_tables"),
                                    matrixType(doubleType(), 2 * kMaxKnobSlots), 2 * kMaxKnobSlots);
    // Minimum and maximum per slot, starting from +inf and -inf.
    for (int i = 0; i < kMaxKnobSlots; ++i) {
      tables_->arrayInit.push_back(std::numeric_limits<double>::infinity());
      tables_->arrayInit.push_back(-std::numeric_limits<double>::infinity());
    }
  }
  return tables_;
}

Function *LocationLoggingCtx::createLoggingFcn(SimpleConstructionFacade &, Type t) { return createLoggingFcn(t); }

Var *LocationLoggingCtx::getEnabledVar() {
  if (!enabled_) enabled_ = unit_.ctx().newGlobal(unit_.ctx().uniqueGlobalName("cg_loc_logging_enabled"), targetIntType(), 0);
  return enabled_;
}

Function *LocationLoggingCtx::createLoggingFcn(Type t) {
  const std::string name = "rtLog_" + TypeTools::toShortCName(t);
  if (Function *f = unit_.ctx().findFunction(name)) return f;
  Ctx &c = unit_.ctx();
  Var *tablesVar = getDataTablesVar();
  Var *enabled = getEnabledVar();
  Function *f = c.newFunction(name, t);
  Var *v = c.newVar("v", t, VarKind::Param, f);
  Var *tables = c.newVar("tables", pointerType(doubleType()), VarKind::Param, f);
  Var *slot = c.newVar("slot", targetIntType(), VarKind::Param, f);
  f->params = {v, tables, slot};
  f->comment = "Logging call: returns v unchanged; with logging enabled it records the range of v (of its real part "
               "when complex) in tables[2 * slot] (minimum) and tables[2 * slot + 1] (maximum).";
  Builder b(&c, f, 3, 0);
  b.beginIf(b.binary(Op::LAnd, b.binary(Op::Ne, b.ref(enabled), b.intConst(0)),
                     b.binary(Op::LAnd, b.binary(Op::Ge, b.ref(slot), b.intConst(0)),
                              b.binary(Op::Lt, b.ref(slot), b.intConst(kMaxKnobSlots)))));
  Var *d = b.declareLocal("d", doubleType(), b.convert(b.re(b.ref(v)), doubleType()));
  Node *lo = b.binary(Op::Mul, b.ref(slot), b.intConst(2), Type(), false);
  Node *hi = b.binary(Op::Add, b.binary(Op::Mul, b.ref(slot), b.intConst(2), Type(), false), b.intConst(1), Type(), false);
  b.beginIf(b.binary(Op::Lt, b.ref(d), b.element(b.ref(tables), lo)));
  b.append(b.assignStmt(b.element(b.ref(tables), lo), b.ref(d)));
  b.endIf();
  b.beginIf(b.binary(Op::Gt, b.ref(d), b.element(b.ref(tables), hi)));
  b.append(b.assignStmt(b.element(b.ref(tables), hi), b.ref(d)));
  b.endIf();
  b.endIf();
  b.append(b.returnStmt(b.ref(v)));
  (void)tablesVar;
  return f;
}

void MEROInstanceTypeToKnobNamesTag::setMEROInstanceTypeToKnobNamesTag(Ctx *ctx, const std::vector<std::string> &names) {
  if (!ctx) fail("knob names without a context");
  ctx->knobNames.insert(ctx->knobNames.end(), names.begin(), names.end());
}

}  // namespace LOGGING
}  // namespace CG
