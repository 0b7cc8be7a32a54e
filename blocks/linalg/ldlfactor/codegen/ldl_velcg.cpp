// Code generation of the LDL' block: CGLDLFactor emits the output function (the copy of the
// input unless the buffers are shared, then one call), LDLGen the shared function that factors
// "out" in place with the scratch vector "vArray", reading the diagonal and the column from "in".
// A pivot that is not positive ends the column loop silently (no status in generated code).
#include <DSPTesCommon.h>
#include <cg/dspcg.h>

#include <string>

#include "../../common/codegen_names.h"
#include "../../common/fixpt_utility_name.h"
#include "../../common/linalg_build.h"
#include "../ldl_block.h"
#include "../ldl_fixpt_rules.h"

namespace ldlfactor {

namespace {

using namespace linalg::codegen_names;

const char *const F = "dsp/include/dspldl";

struct LDLTypes {
  Type input, output, acc, prod, intermediate;
};

class LDLGen : public DSPCG::LibGenerator {
 public:
  LDLGen(DSPCG::ConstructionFacade &caller, const LDLTypes &t, bool real) : LibGenerator(caller), t_(t), real_(real) {
    setInput(staticUnknownMatrixT(t_.output), "out");
    setInput(staticUnknownMatrixT(t_.intermediate), "vArray");
    setInput(sint32T(), "nRows");
    setInput(staticUnknownMatrixT(t_.input), "in");
    setFcnName(getRegisteredUtilityName(candidateName()));
  }

  void generate() override {
    NumRef out = getInputNumRef(0);
    NumRef vArray = getInputNumRef(1);
    IdxRef nRows = getInputIdxRef(2);
    NumRef in = getInputNumRef(3);
    const Type scalar = CG::TypeTools::stripMatrixAndComplex(t_.output);
    const Type accScalar = CG::TypeTools::stripMatrixAndComplex(t_.acc);
    IdxRef c = localIdxVar(sint32T(), "c", 0, F, __LINE__);
    IdxRef r = localIdxVar(sint32T(), "r", 0, F, __LINE__);
    IdxRef idx1 = localIdxVar(sint32T(), "idx1", F, __LINE__);
    IdxRef idx2 = localIdxVar(sint32T(), "idx2", F, __LINE__);
    NumRef mYTmp = localNumVar(t_.output, "mYTmp", F, __LINE__);
    NumRef mYTmpR = localNumVar(scalar, "mYTmpR", F, __LINE__);
    IdxRef done = localIdxVar(boolT(), "done", 0, F, __LINE__);
    append("use done to control the for loop return early ", F, __LINE__);
    append("when non-positive definite eigenvalue is detected", F, __LINE__);
    beginCFor(c = int64_t(0), c < nRows && !done, ++c, F, __LINE__);
    {
      append(idx2 = c * nRows, F, __LINE__);
      beginCFor(r = int64_t(0), r < c, ++r, F, __LINE__);
      append(idx1 = r * nRows, F, __LINE__);
      append(mYTmp = real_ ? NumVal(out[idx1 + c]) : complexConjugate(out[idx1 + c]), F, __LINE__);
      append(mYTmpR = real_ ? NumVal(out[idx1 + r]) : CG::re(out[idx1 + r]), F, __LINE__);
      append(vArray[r] = multiply(mYTmp, mYTmpR, t_.intermediate, accScalar), F, __LINE__);
      endCFor(F, __LINE__);
      NumRef accum = localNumVar(t_.acc, "accum", F, __LINE__);
      append(accum = in[idx2 + c], F, __LINE__);
      if (!real_) append(accum = complex(CG::re(accum), 0.0), F, __LINE__);
      append(idx1 = c, F, __LINE__);
      beginCFor(r = int64_t(0), r < c, ++r, F, __LINE__);
      subtractProduct(accum, out[idx1], vArray[r], accScalar);
      append(idx1 = idx1 + nRows, F, __LINE__);
      endCFor(F, __LINE__);
      append(mYTmpR = real_ ? NumVal(accum) : CG::re(accum), F, __LINE__);
      beginIf(mYTmpR <= 0.0, F, __LINE__);
      append(done = int64_t(1), F, __LINE__);
      beginElse(F, __LINE__);
      if (!real_) append(accum = complex(CG::re(accum), 0.0), F, __LINE__);
      append(out[idx2 + c] = accum, F, __LINE__);
      beginCFor(r = c + int64_t(1), r < nRows, ++r, F, __LINE__);
      {
        append(accum = in[idx2 + r], F, __LINE__);
        append(idx1 = r, F, __LINE__);
        IdxRef k = localIdxVar(sint32T(), "k", F, __LINE__);
        beginCFor(k = int64_t(0), k < c, ++k, F, __LINE__);
        subtractProduct(accum, out[idx1], vArray[k], accScalar);
        append(idx1 = idx1 + nRows, F, __LINE__);
        endCFor(F, __LINE__);
        append(out[idx2 + r] = division(accum, mYTmpR, scalar), F, __LINE__);
      }
      endCFor(F, __LINE__);
      endIf(F, __LINE__);
    }
    endCFor(F, __LINE__);
    append("transpose and copy lower sub-triang to upper", F, __LINE__);
    beginCFor(c = int64_t(0), c < nRows && !done, ++c, F, __LINE__);
    beginCFor(r = c + int64_t(1), r < nRows, ++r, F, __LINE__);
    append(mYTmp = real_ ? NumVal(out[c * nRows + r]) : complexConjugate(out[c * nRows + r]), F, __LINE__);
    append(out[r * nRows + c] = mYTmp, F, __LINE__);
    endCFor(F, __LINE__);
    endCFor(F, __LINE__);
  }

 private:
  std::string candidateName() {
    return linalg::fixptUtilityName("LDL", mathModes(), real_,
                                    {t_.output, t_.intermediate, sint32T(), t_.input, t_.acc, t_.prod});
  }

  void subtractProduct(const NumRef &accum, const NumVal &a, const NumVal &b, Type accScalar) {
    NumRef prod = localNumVar(t_.prod, "prod", F, __LINE__);
    append(prod = multiply(a, b, t_.prod, accScalar), F, __LINE__);
    append(accum -= prod, F, __LINE__);
  }

  LDLTypes t_;
  bool real_;
};

class CGLDLFactor : public DSPCG::CoreCtx {
 public:
  CGLDLFactor(TesStruct *S, void *hostData, int rounding, int overflow) : CoreCtx(hostData, rounding, overflow), S_(S) {}

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    using namespace DSPTesCommon;
    const bool real = !isInputComplex(S_, 0);
    const int id = tqGetInputPortDataType(S_, 0);
    VELCG::CGIR_Block_IF *b = getVelBlock();
    LDLTypes t;
    t.acc = t.prod = t.intermediate = b->getType(id, 1, real ? 0 : 1);
    if (!isInputFloat(S_, 0)) {
      int wl = 0, fl = 0;
      getLDLIntermediateProductWordFracLength(S_, &wl, &fl);
      if (linalg::hasError(S_)) return;
      t.intermediate = b->getType(dspGetFixPtDataTypeIDFromAttribs(S_, 1, wl, fl, 2), 1, real ? 0 : 1);
      getLDLAccumulatorWordFracLength(S_, &wl, &fl);
      if (linalg::hasError(S_)) return;
      t.acc = b->getType(dspGetFixPtDataTypeIDFromAttribs(S_, 1, wl, fl, 2), 1, real ? 0 : 1);
      getLDLProductOutputWordFracLength(S_, &wl, &fl);
      if (linalg::hasError(S_)) return;
      t.prod = b->getType(dspGetFixPtDataTypeIDFromAttribs(S_, 1, wl, fl, 2), 1, real ? 0 : 1);
      if (linalg::hasError(S_)) return;
    }
    NumRef in = toStaticSingletonMatrix(getInputNumRef(0), 1);
    NumRef out = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    NumRef vmx = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    t.input = b->getType(id, 1, real ? 0 : 1);
    t.output = b->getType(tqGetOutputPortDataType(S_, 0), 1, real ? 0 : 1);
    const int n = tqGetInputPortDimensions(S_, 0)[0];
    LDLGen gen(*this, t, real);
    if (tqGetInputPortBufferDstPort(S_, 0) != 0) {
      IdxRef k = localIdxVar(sint32T(), "k", F, __LINE__);
      beginCFor(k = int64_t(0), k < idxConst(static_cast<int64_t>(n) * n), ++k, F, __LINE__);
      append(out[k] = in[k], F, __LINE__);
      endCFor(F, __LINE__);
    }
    append(gen.callOutlineNumVal({addressOf(out[int64_t(0)]), addressOf(vmx[int64_t(0)]), idxConst(n),
                                  addressOf(in[int64_t(0)])}),
           F, __LINE__);
  }

 private:
  TesStruct *S_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  CGLDLFactor generator(S, hostData, linalg::roundingCode(linalg::paramInt(S, param::kRounding)),
                        linalg::paramInt(S, param::kOverflow) - 1);
  generator.constructCode();
}

}  // namespace ldlfactor
