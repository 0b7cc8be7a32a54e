// What the digital filter's four code generators share: the base class, the IR type of a data
// type id, the real type of a value, and the source tags of their statements.
#pragma once

#include <cg/dspcg.h>
#include <tes.h>

namespace digitalfilter::codegen {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

// Data type id of "no type" (a quantity the configuration does not use).
inline constexpr int kNoTypeId = -10;

class GeneratorBase : public DSPCG::CoreCtx {
 public:
  GeneratorBase(TesStruct *S, void *hostData, int rounding, int overflow)
      : DSPCG::CoreCtx(hostData, rounding, overflow), tesStruct(S) {}

 protected:
  // The block interface's IR type of a data type id, one element, real or complex.
  Type typeOfId(int dataTypeId, bool complex) { return Type::cast(getVelBlock()->getType(dataTypeId, 1, complex ? 1 : 0)); }
  // A port, parameter or work-vector reference as one flat array.
  NumRef flat(const NumRef &r) { return toStaticSingletonMatrix(r, 1); }
  IdxRef flat(const IdxRef &r) { return toStaticSingletonMatrix(r, 1); }
  // The type of a value, its real base type when complex: the result type of the divisions by a
  // leading coefficient.
  static Type realTypeOf(const NumVal &v) {
    const Type t = v.getValType();
    return CG::CoreAnalysisFacade::isComplex(t) ? CG::CoreAnalysisFacade::baseT(t) : t;
  }
  // v = v / a0, as division by |a0|^2 then multiplication by conj(a0) when a0 is complex.
  void divideByLeading(const NumRef &v, const NumVal &a0, bool a0Complex, const char *src, int line) {
    const Type t = realTypeOf(v);
    if (a0Complex) {
      append(v = division(v, normSq(a0), t), src, line);
      append(v = v * complexConjugate(a0), src, line);
    } else {
      append(v = division(v, a0, t), src, line);
    }
  }

  // Index arithmetic (positions, offsets, loop counters) wraps like C whatever the overflow mode
  // of the data: it never overflows, and saturating forms would make the C compiler's bounds
  // analysis see subscripts near the int32 limits.
  void output() override {
    DSPCG::CoreCtx::output();
    wrapIndexArithmetic(function());
  }
  void initialize() override {
    DSPCG::CoreCtx::initialize();
    wrapIndexArithmetic(function());
  }
  static void wrapIndexArithmetic(CG::Function *f);

  TesStruct *tesStruct;
};

}  // namespace digitalfilter::codegen
