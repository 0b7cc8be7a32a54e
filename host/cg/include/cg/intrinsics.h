// Intrinsics by number and library functions of the IR: what each prints as in C.
#pragma once

#include <string>
#include <vector>

#include "cg/ir.h"

namespace CG {

// Numbers of CG::Intrinsic: 6 cos, 7 sin, 13 exp, 14 log, 16 sqrt, 18 abs, 19 int32 min,
// 22 floor, 24 rem (fmod), 29 isnan, 30 acos.
enum class Intrinsic : int {
  Cos = 6, Sin = 7, Exp = 13, Log = 14, Sqrt = 16, Abs = 18, MinInt32 = 19, Floor = 22, Rem = 24,
  IsNan = 29, Acos = 30,
};

struct IntrinsicFcn {
  // The intrinsic `id` for values of `type` (single or double; abs also int32; floor also into
  // sint32 when `type` is int32). Refused for ids or types it does not have.
  static Function *lookup(Ctx *ctx, Intrinsic id, Type type);
  static Function *lookup(Ctx *ctx, int id, Type type) { return lookup(ctx, static_cast<Intrinsic>(id), type); }
};

// Algorithm intrinsics: 2 the run-time size-agreement check, 0 the conv/corr routine (which has
// no library function: the lookup returns null).
enum class AlgorithmIntrinsic : int { ConvCorr = 0, SizeCheck = 2 };
std::string algorithmIntrinsicName(AlgorithmIntrinsic id);

struct MathModes {
  int overflow = 0;
  int rounding = 3;
  MathModes() = default;
  MathModes(int o, int r) : overflow(o), rounding(r) {}
};

struct LibraryFcn {
  static Function *lookup(Ctx *ctx, AlgorithmIntrinsic id, const std::vector<Type> &types,
                          const std::vector<Type> &types2 = {}, const MathModes *modes = nullptr,
                          const void *algorithmInfo = nullptr);
};

// Harness services available to generated code (size check, task time, special hits, errors).
Function *harnessFunction(Ctx *ctx, const std::string &name);

}  // namespace CG
