// Code generation of the Cholesky block: CGCholesky emits the output function (the square root
// inline for a 1 x 1 input; otherwise the copy of the input unless the buffers are shared and a
// call of the library function), CholeskyGen the shared function that factors "out" in place,
// one per element type and complexity, "Cholesky..." by name.
#include <DSPTesCommon.h>
#include <cg/dspcg.h>
#include <cg/intrinsics.h>

#include <string>

#include "../../common/codegen_names.h"

namespace cholesky {

namespace {

using namespace linalg::codegen_names;

const char *const F = "dsp/blocks/blk_cholesky";

// The square root of a real scalar through the double-precision intrinsic.
NumVal sqrtOf(DSPCG::ConstructionFacade &f, const NumVal &v) {
  CG::Function *sqrtFcn = CG::IntrinsicFcn::lookup(f.context(), CG::Intrinsic::Sqrt, f.doubleT());
  return f.callNumVal(sqrtFcn, {v});
}

class CholeskyGen : public DSPCG::LibGenerator {
 public:
  CholeskyGen(DSPCG::ConstructionFacade &caller, Type element, bool real)
      : LibGenerator(caller), element_(element), real_(real) {
    setInput(staticUnknownMatrixT(element_), "out");
    setInput(sint32T(), "nRows");
    std::string name = "Cholesky" + CG::FixptConstructionFacade::roundingModeShortName(mathModes().rounding) +
                       CG::FixptConstructionFacade::overflowModeShortName(mathModes().overflow) + "_" + (real_ ? "" : "C") +
                       CG::TypeTools::toShortCName(CG::TypeTools::stripMatrixAndComplex(element_));
    setFcnName(getRegisteredUtilityName(name));
  }

  void generate() override {
    const Type scalar = CG::TypeTools::stripMatrixAndComplex(element_);
    NumRef out = getInputNumRef(0);
    IdxRef nRows = getInputIdxRef(1);
    IdxRef j = localIdxVar(sint32T(), "j", F, __LINE__);
    IdxRef jA = localIdxVar(sint32T(), "jA", F, __LINE__);
    NumRef zero = localNumVar(scalar, "zero", F, __LINE__);
    IdxRef done = localIdxVar(boolT(), "done", 0, F, __LINE__);
    append(jA = int64_t(0), F, __LINE__);
    append(zero = 0.0, F, __LINE__);
    append("use done to control the for loop return early ", F, __LINE__);
    append("when non-positive definite eigenvalue is detected", F, __LINE__);
    beginCFor(j = int64_t(0), j < nRows && !done, ++j, F, __LINE__);
    {
      NumRef s = localNumVar(scalar, "s", F, __LINE__);
      append(s = 0.0, F, __LINE__);
      IdxRef kA = localIdxVar(sint32T(), "kA", F, __LINE__);
      append(kA = int64_t(0), F, __LINE__);
      IdxRef k = localIdxVar(sint32T(), "k", F, __LINE__);
      if (!real_) {
        append("Remove imaginary part on diagonal since this matrix is supposed to be Hermitian.", F, __LINE__);
        append(out[j + jA] = complex(CG::re(out[j + jA]), zero), F, __LINE__);
      }
      beginCFor(k = int64_t(0), k < j, ++k, F, __LINE__);
      {
        NumRef t = localNumVar(element_, "t", F, __LINE__);
        if (real_)
          append(t = 0.0, F, __LINE__);
        else
          append(t = complex(zero, zero), F, __LINE__);
        append("Inner product", F, __LINE__);
        IdxRef kkA = localIdxVar(sint32T(), "kkA", IdxVal(kA), F, __LINE__);
        IdxRef jjA = localIdxVar(sint32T(), "jjA", IdxVal(jA), F, __LINE__);
        IdxRef i = localIdxVar(sint32T(), "i", F, __LINE__);
        beginCFor(i = int64_t(0), i < k, ++i, F, __LINE__);
        if (real_) {
          append(t += out[kkA] * out[jjA], F, __LINE__);
        } else {
          NumRef conjVal = localNumVar(element_, "conjVal", F, __LINE__);
          append(conjVal = complexConjugate(out[kkA]), F, __LINE__);
          append(t += conjVal * out[jjA], F, __LINE__);
        }
        append(kkA = kkA + int64_t(1), F, __LINE__);
        append(jjA = jjA + int64_t(1), F, __LINE__);
        endCFor(F, __LINE__);
        append(t = out[k + jA] - t, F, __LINE__);
        if (real_)
          append(t = division(t, out[k + kA], element_), F, __LINE__);
        else
          append(t = division(t, CG::re(out[k + kA]), scalar), F, __LINE__);
        append(out[k + jA] = t, F, __LINE__);
        if (real_) {
          append(out[j + kA] = t, F, __LINE__);
          append(s += t * t, F, __LINE__);
        } else {
          append("Copy transpose of upper triangle (Hermitian) to lower triangle", F, __LINE__);
          append(out[j + kA] = complexConjugate(t), F, __LINE__);
          append(s += normSq(t), F, __LINE__);
        }
        append(kA = kA + nRows, F, __LINE__);
      }
      endCFor(F, __LINE__);
      if (real_)
        append(s = out[j + jA] - s, F, __LINE__);
      else
        append(s = CG::re(out[j + jA]) - s, F, __LINE__);
      beginIf(s <= 0.0, F, __LINE__);
      append(done = int64_t(1), F, __LINE__);
      beginElse(F, __LINE__);
      NumRef tmpVal = localNumVar(scalar, "tmpVal", F, __LINE__);
      append(tmpVal = sqrtOf(*this, s), F, __LINE__);
      if (real_)
        append(out[j + jA] = tmpVal, F, __LINE__);
      else
        append(out[j + jA] = complex(tmpVal, CG::im(out[j + jA])), F, __LINE__);
      append(jA = jA + nRows, F, __LINE__);
      endIf(F, __LINE__);
    }
    endCFor(F, __LINE__);
  }

 private:
  Type element_;
  bool real_;
};

class CGCholesky : public DSPCG::CoreCtx {
 public:
  CGCholesky(TesStruct *S, void *hostData) : CoreCtx(hostData, 3, 0), S_(S) {}

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    NumRef out = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    NumRef in = toStaticSingletonMatrix(getInputNumRef(0), 1);
    const int n = tqGetInputPortDimensions(S_, 0)[0];
    const bool real = !DSPTesCommon::isInputComplex(S_, 0);
    const Type element = CG::TypeTools::scalarBase(getOutputType(0));
    const Type scalar = CG::TypeTools::stripMatrixAndComplex(element);
    (void)element;
    if (n == 1) {
      NumRef tmpVal = localNumVar(scalar, "tmpVal", F, __LINE__);
      if (real) {
        append(tmpVal = sqrtOf(*this, in[int64_t(0)]), F, __LINE__);
        append(out[int64_t(0)] = tmpVal, F, __LINE__);
      } else {
        append(tmpVal = sqrtOf(*this, CG::re(in[int64_t(0)])), F, __LINE__);
        append(out[int64_t(0)] = complex(tmpVal, 0.0), F, __LINE__);
      }
      return;
    }
    CholeskyGen gen(*this, complexElement(real, scalar), real);
    if (tqGetInputPortBufferDstPort(S_, 0) != 0) {
      IdxRef k = localIdxVar(sint32T(), "k", F, __LINE__);
      beginCFor(k = int64_t(0), k < idxConst(static_cast<int64_t>(n) * n), ++k, F, __LINE__);
      append(out[k] = in[k], F, __LINE__);
      endCFor(F, __LINE__);
    }
    append(gen.callOutlineNumVal({addressOf(out[int64_t(0)]), idxConst(n)}), F, __LINE__);
  }

 private:
  Type complexElement(bool real, Type scalar) {
    return real ? scalar : getVelBlock()->getType(DSPTesCommon::isInputSingle(S_, 0) ? 1 : 0, 1, 1);
  }

  TesStruct *S_;
};

}  // namespace

void mdlVELCG(TesStruct *S, void *hostData) {
  CGCholesky generator(S, hostData);
  generator.constructCode();
}

}  // namespace cholesky
