#include "cg/intrinsics.h"

#include "cg/errors.h"

namespace CG {

using namespace TypeFactory;

Function *IntrinsicFcn::lookup(Ctx *ctx, Intrinsic id, Type type) {
  if (!ctx) fail("intrinsic lookup without a context");
  const bool sgl = type.isSingle(), dbl = type.isDouble();
  const bool i32 = type.isInt() && type.isSigned() && type.bits() == 32;
  auto unaryFloat = [&](const char *name) -> Function * {
    if (!sgl && !dbl) fail(std::string("intrinsic ") + name + " of " + type.describe());
    return ctx->intrinsicFunction(std::string(name) + (sgl ? "f" : ""), type, {type});
  };
  switch (id) {
    case Intrinsic::Cos: return unaryFloat("cos");
    case Intrinsic::Sin: return unaryFloat("sin");
    case Intrinsic::Exp: return unaryFloat("exp");
    case Intrinsic::Log: return unaryFloat("log");
    case Intrinsic::Sqrt: return unaryFloat("sqrt");
    case Intrinsic::Acos: return unaryFloat("acos");
    case Intrinsic::Abs:
      if (i32) return ctx->intrinsicFunction("cg_abs_s32", type, {type});
      return unaryFloat("fabs");
    case Intrinsic::MinInt32:
      return ctx->intrinsicFunction("cg_min_s32", targetIntType(), {targetIntType(), targetIntType()});
    case Intrinsic::Floor:
      if (i32) return ctx->intrinsicFunction("cg_floor_s32", targetIntType(), {doubleType()});
      return unaryFloat("floor");
    case Intrinsic::Rem:
      if (!sgl && !dbl) fail("intrinsic rem of " + type.describe());
      return ctx->intrinsicFunction(sgl ? "fmodf" : "fmod", type, {type, type});
    case Intrinsic::IsNan:
      if (!sgl && !dbl) fail("intrinsic isnan of " + type.describe());
      return ctx->intrinsicFunction("cg_isnan", boolType(), {doubleType()});
  }
  fail("unknown intrinsic " + std::to_string(static_cast<int>(id)));
}

std::string algorithmIntrinsicName(AlgorithmIntrinsic id) {
  switch (id) {
    case AlgorithmIntrinsic::ConvCorr: return "convcorr";
    case AlgorithmIntrinsic::SizeCheck: return "rtSizeCheck";
  }
  return "unknown";
}

Function *harnessFunction(Ctx *ctx, const std::string &name) {
  Type s32 = targetIntType();
  Function *f = nullptr;
  if (name == "rtSizeCheck") f = ctx->intrinsicFunction(name, s32, {s32, s32});
  else if (name == "rtTaskTime") f = ctx->intrinsicFunction(name, doubleType(), {s32});
  else if (name == "rtIsSpecialHit") f = ctx->intrinsicFunction(name, s32, {s32, s32});
  else if (name == "rtErrorMessage") f = ctx->intrinsicFunction(name, voidType(), {pointerType(charType(), true)});
  else if (name == "rtStop") f = ctx->intrinsicFunction(name, voidType(), {s32});
  else if (name == "rtWarningMessage")
    f = ctx->intrinsicFunction(name, voidType(),
                               {pointerType(charType(), true), pointerType(charType(), true), pointerType(charType(), true)});
  else fail("no harness function '" + name + "'");
  f->kind = FcnKind::Harness;
  return f;
}

Function *LibraryFcn::lookup(Ctx *ctx, AlgorithmIntrinsic id, const std::vector<Type> &, const std::vector<Type> &,
                             const MathModes *, const void *) {
  switch (id) {
    case AlgorithmIntrinsic::SizeCheck: return harnessFunction(ctx, "rtSizeCheck");
    case AlgorithmIntrinsic::ConvCorr: return nullptr;
  }
  return nullptr;
}

}  // namespace CG
