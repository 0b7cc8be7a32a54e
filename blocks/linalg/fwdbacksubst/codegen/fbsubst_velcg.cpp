// Code generation of the substitution block: VELCGFBSubs emits the forward or backward loops of
// every right-hand column inline in the output function, with the diagonal handling chosen from
// the dialog (unit, divide, real part, complex). M and N enter the code as constants.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <entry/integer_as_fixpt.h>

#include "../../common/codegen_names.h"
#include "../../common/linalg_build.h"
#include "../fbsubst_block.h"
#include "../fbsubst_fixpt_rules.h"

namespace fwdbacksubst {

namespace {

using namespace linalg::codegen_names;
using namespace linalg;

const char *const F = "dsp/blocks/blk_fwdbacksubst";
const char *const kProdKnob = "CustomProductDataType";
const char *const kAccKnob = "CustomAccumulatorDataType";
const char *const kOutKnob = "CustomOutputDataType";

struct Settings {
  int m = 0, n = 0;
  bool backward = false;
  int diagonal = 0;  // 0 unit, 1 divide, 2 real part of a complex diagonal, 3 complex diagonal
  int accId = 0, prodId = 0;
  bool outputComplex = false, aComplex = false;
  // A's products round and overflow with A's modes: the dialog's for fixed point, floor and wrap
  // for a built-in integer A (as the simulation's value of A has them).
  bool integerA = false;
};

// Output Y, matrix A and right-hand side B, each viewed flat.
struct Refs {
  NumRef y_, a_, b_;
};

class VELCGFBSubs : public DSPCG::CoreCtx {
 public:
  VELCGFBSubs(void *hostData, int rounding, int overflow, const Settings &s) : CoreCtx(hostData, rounding, overflow), s_(s) {
    declareKnob(kProdKnob);
    declareKnob(kAccKnob);
    declareKnob(kOutKnob);
  }

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    VELCG::CGIR_Block_IF *b = getVelBlock();
    acc_ = b->getType(s_.accId, 1, 0);
    accC_ = b->getType(s_.accId, 1, s_.outputComplex ? 1 : 0);
    prod_ = b->getType(s_.prodId, 1, 0);
    scalar_ = CG::TypeTools::scalarBase(getOutputType(0));
    // Handles are built whole (assigning one handle to another builds an assignment).
    const Refs r{toStaticSingletonMatrix(getOutputNumRef(0), 1), toStaticSingletonMatrix(getInputNumRef(0), 1),
                 toStaticSingletonMatrix(getInputNumRef(1), 1)};
    if (s_.backward)
      emitBackward(r);
    else
      emitForward(r);
  }

 private:
  void tag(const NumVal &v, const char *knob, int line) { append(logThis(v, knob), F, line); }
  NumVal taggedProduct(const NumVal &a, const NumVal &b) { return logThis(productOfA(a, b), kProdKnob, kAccKnob); }
  // A product whose left operand is an element of A, in A's modes. An integer A's product is
  // the exact product quantized into the product type, also where the other factor is a scaled
  // double.
  NumVal productOfA(const NumVal &a, const NumVal &b) {
    if (!s_.integerA) return multiply(a, b, prod_, acc_);
    const int rounding = roundingMode(), overflow = overflowMode();
    setRoundingMode(3);
    setOverflowMode(0);
    const bool real = !a.node()->type.isComplex() && !b.node()->type.isComplex();
    NumVal p = real ? NumVal(binary(CG::Op::Mul, a.node(), b.node(), prod_), this) : multiply(a, b, prod_, acc_);
    setRoundingMode(rounding);
    setOverflowMode(overflow);
    return p;
  }

  // The variables both directions declare, in this order (idxout1, the last row of the column, only
  // going backward), and the loop over the columns of B opened with idxout at the top of column j.
  struct ColumnLoop {
    IdxRef i, j, k, idxB, idxLU, idxout, idxout1;
    NumRef accTmp;
    IdxVal M;
  };
  ColumnLoop openColumnLoop(bool backward) {
    IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
    IdxRef j = localIdxVar(sint32T(), "j", F, __LINE__);
    IdxRef k = localIdxVar(sint32T(), "k", F, __LINE__);
    IdxRef idxB = localIdxVar(sint32T(), "idxB", F, __LINE__);
    IdxRef idxLU = localIdxVar(sint32T(), "idxLU", F, __LINE__);
    IdxRef idxout = localIdxVar(sint32T(), "idxout", F, __LINE__);
    IdxRef idxout1 = backward ? localIdxVar(sint32T(), "idxout1", F, __LINE__) : IdxRef();
    NumRef accTmp = localNumVar(accC_, "accTmp", F, __LINE__);
    setDefaultAccumType(acc_);
    setDefaultProdType(prod_);
    const IdxVal M = idxConst(s_.m);
    beginCFor(j = int64_t(0), j < idxConst(s_.n), ++j, F, __LINE__);
    append(idxout = j * M, F, __LINE__);
    return {i, j, k, idxB, idxLU, idxout, idxout1, accTmp, M};
  }

  void emitForward(const Refs &r) {
    const NumRef &y_ = r.y_, &a_ = r.a_, &b_ = r.b_;
    auto [i, j, k, idxB, idxLU, idxout, idxout1, accTmp, M] = openColumnLoop(false);
    append(idxLU = int64_t(0), F, __LINE__);
    firstElement(r, idxout, idxLU);
    beginCFor(i = int64_t(1), i < M, ++i, F, __LINE__);
    append(idxLU = i, F, __LINE__);
    append(idxB = idxout + i, F, __LINE__);
    append(accTmp = b_[idxB], F, __LINE__);
    tag(accTmp, kAccKnob, __LINE__);
    beginCFor(k = int64_t(0), k < i, ++k, F, __LINE__);
    if (s_.outputComplex && !s_.aComplex) {
      NumRef accTm2 = localNumVar(accC_, "accTm2", F, __LINE__);
      append(accTm2 = productOfA(a_[idxLU], y_[idxout + k]), F, __LINE__);
      append(logThis(accTm2, kProdKnob, kAccKnob), F, __LINE__);
      append(accTmp -= logThis(accTm2, kAccKnob), F, __LINE__);
    } else {
      append(accTmp -= logThis(taggedProduct(a_[idxLU], y_[idxout + k]), kAccKnob), F, __LINE__);
    }
    tag(accTmp, kAccKnob, __LINE__);
    append(idxLU = idxLU + M, F, __LINE__);
    endCFor(F, __LINE__);
    store(r, accTmp, idxB, idxLU);
    endCFor(F, __LINE__);
    endCFor(F, __LINE__);
  }

  void emitBackward(const Refs &r) {
    const NumRef &y_ = r.y_, &a_ = r.a_, &b_ = r.b_;
    (void)a_;
    auto [i, j, k, idxB, idxLU, idxout, idxout1, accTmp, M] = openColumnLoop(true);
    append(idxout1 = idxout + idxConst(s_.m - 1), F, __LINE__);
    append(idxLU = int64_t(static_cast<int64_t>(s_.m) * s_.m - 1), F, __LINE__);
    firstElement(r, idxout1, idxLU);
    beginCFor(i = int64_t(s_.m - 2), i >= int64_t(0), --i, F, __LINE__);
    append(idxLU = idxConst(static_cast<int64_t>(s_.m) * (s_.m - 1)) + i, F, __LINE__);
    append(idxB = idxout + i, F, __LINE__);
    append(accTmp = b_[idxB], F, __LINE__);
    tag(accTmp, kAccKnob, __LINE__);
    beginCFor(k = int64_t(s_.m - 1), k > i, --k, F, __LINE__);
    append(accTmp -= logThis(taggedProduct(a_[idxLU], y_[idxout + k]), kAccKnob), F, __LINE__);
    tag(accTmp, kAccKnob, __LINE__);
    append(idxLU = idxLU - M, F, __LINE__);
    endCFor(F, __LINE__);
    store(r, accTmp, idxB, idxLU);
    endCFor(F, __LINE__);
    endCFor(F, __LINE__);
  }

  // Y[t] = n finished by the diagonal element d.
  void finish(const Refs &r, const NumVal &n, const IdxVal &t, const IdxVal &d) {
    const NumRef &y_ = r.y_, &a_ = r.a_;
    switch (s_.diagonal) {
      case 0: append(y_[t] = n, F, __LINE__); break;
      case 1: append(y_[t] = division(n, a_[d], scalar_), F, __LINE__); break;
      case 2: append(y_[t] = division(n, CG::re(a_[d]), scalar_), F, __LINE__); break;
      default: {
        NumRef accTmp1 = localNumVar(acc_, "accTmp1", F, __LINE__);
        NumRef accTmp2 = localNumVar(accC_, "accTmp2", F, __LINE__);
        append(accTmp1 = taggedProduct(CG::re(a_[d]), CG::re(a_[d])), F, __LINE__);
        tag(accTmp1, kAccKnob, __LINE__);
        append(accTmp1 += logThis(taggedProduct(CG::im(a_[d]), CG::im(a_[d])), kAccKnob), F, __LINE__);
        tag(accTmp1, kAccKnob, __LINE__);
        append(accTmp2 = logThis(multiply(n, complexConjugate(a_[d]), prod_, acc_), kProdKnob, kAccKnob), F, __LINE__);
        tag(accTmp2, kAccKnob, __LINE__);
        append(y_[t] = division(accTmp2, accTmp1, scalar_), F, __LINE__);
        break;
      }
    }
    tag(y_[t], kOutKnob, __LINE__);
  }

  void firstElement(const Refs &r, const IdxVal &t, const IdxVal &d) { finish(r, r.b_[t], t, d); }
  void store(const Refs &r, const NumVal &v, const IdxVal &t, const IdxVal &d) { finish(r, v, t, d); }

  Settings s_;
  Type acc_, accC_, prod_, scalar_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  using namespace DSPTesCommon;
  Settings s;
  s.m = tqGetInputPortDimensions(S, 0)[0];
  s.n = tqGetInputPortNumDimensions(S, 1) > 1 ? tqGetInputPortDimensions(S, 1)[1] : 1;
  s.backward = paramDouble(S, param::kDirection) != 0.0;
  s.aComplex = isInputComplex(S, 0);
  s.outputComplex = isOutputComplex(S, 0);
  if (paramInt(S, param::kUnitDiagonal) == 1)
    s.diagonal = 0;
  else if (!s.aComplex)
    s.diagonal = 1;
  else
    s.diagonal = paramInt(S, param::kRealDiagonal) == 1 ? 2 : 3;
  s.accId = s.prodId = tqGetInputPortDataType(S, 0);
  s.integerA = entry::isBuiltinIntegerType(tqGetInputPortDataType(S, 0));
  // Every input that is not floating, built-in integers too, computes in the product and
  // accumulator types of the dialog, as the fixed-point run time does.
  if (!isInputFloat(S, 0)) {
    int wl = 0, fl = 0;
    getFBSubProductOutputWordFracLength(S, &wl, &fl);
    if (hasError(S)) return;
    // The products of an integer A are fixed point whatever the data-type override, as the
    // simulation's value of A, which views an integer buffer, forms them.
    s.prodId = dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, s.integerA ? OVERRIDE_DTYPE_EXEMPT : 2);
    getFBSubAccumulatorWordFracLength(S, &wl, &fl);
    if (hasError(S)) return;
    s.accId = dspGetFixPtDataTypeIDFromAttribs(S, 1, wl, fl, 2);
    if (hasError(S)) return;
  }
  VELCGFBSubs generator(hostData, roundingCode(paramInt(S, param::kRounding)), paramInt(S, param::kOverflow) - 1, s);
  generator.constructCode();
}

}  // namespace fwdbacksubst
