// What the digital filter's four code generators share: the base class, the IR type of a data
// type id, the real type of a value, and the source tags of their statements.
#pragma once

#include <cg/dspcg.h>
#include <tes.h>
#include <velcg_base/index_wrapping.h>

namespace digitalfilter::codegen {

using CG::IdxRef;
using CG::IdxVal;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

// Data type id of "no type" (a quantity the configuration does not use).
inline constexpr int kNoTypeId = -10;

// Index arithmetic (positions, offsets, loop counters) wraps like C whatever the overflow mode
// of the data (velcg_base/index_wrapping.h); of the assignments, those to the signed 32-bit
// locals.
class GeneratorBase : public YUtil::IndexWrappingContext<DSPCG::CoreCtx, YUtil::IndexTargets::Int32Locals> {
 public:
  GeneratorBase(TesStruct *S, void *hostData, int rounding, int overflow)
      : IndexWrappingContext(hostData, rounding, overflow), tesStruct(S) {}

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
  // The loop counters of the emitters, declared in this order: i the sample, j the tap or
  // section, k the channel.
  struct LoopCounters {
    IdxRef i, j, k;
  };
  LoopCounters loopCounters(const char *src, int line) {
    const IdxRef i = localIdxVar(sint32T(), "i", src, line);
    const IdxRef j = localIdxVar(sint32T(), "j", src, line);
    const IdxRef k = localIdxVar(sint32T(), "k", src, line);
    return {i, j, k};
  }

  // Circular positions of the delay lines: one step forward or back, wrapping within length.
  void advanceCircular(const IdxRef &idx, int64_t length, const char *src, int line) {
    append(++idx, src, line);
    beginIf(idx >= length, src, line);
    append(idx = int64_t(0), src, line);
    endIf(src, line);
  }
  void retreatCircular(const IdxRef &idx, int64_t length, const char *src, int line) {
    append(--idx, src, line);
    beginIf(idx < int64_t(0), src, line);
    append(idx = length - 1, src, line);
    endIf(src, line);
  }
  // The taps of a circular delay line of `length` elements, oldest first from position `pos`:
  // body() for j = pos .. length - 1, then for j = 0 .. pos - 1.
  template <class Body>
  void forEachCircularTap(const IdxRef &j, const IdxRef &pos, int64_t length, Body body, const char *src, int line) {
    beginCFor(j = pos, j < length, ++j, src, line);
    body();
    endCFor(src, line);
    beginCFor(j = int64_t(0), j < pos, ++j, src, line);
    body();
    endCFor(src, line);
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

  TesStruct *tesStruct;
};

}  // namespace digitalfilter::codegen
