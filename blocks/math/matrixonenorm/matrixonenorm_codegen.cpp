// The matrix 1-norm block's generated output function: the run time's column loops in the same
// order of operations. Floating point starts from the magnitude of the first element and adds
// each magnitude (hypot for complex data) before the running sum; fixed point sums the absolute
// values column by column in the accumulator type and keeps the largest sum, from 0.
#include <cg/dspcg.h>
#include <tes.h>

#include <cstdint>

namespace matrixonenorm {

namespace {

using CG::IdxRef;
using CG::NumRef;
using CG::NumVal;
using CG::Type;

const char *const kFile = "dsp/blocks/blk_matrixonenorm";

class VELCGMatrixOneNorm : public DSPCG::CoreCtx {
 public:
  VELCGMatrixOneNorm(void *handle, int rounding, int overflow, int rows, int cols, bool floating, bool complex,
                     int accId)
      : CoreCtx(handle, rounding, overflow),
        rows_(rows), cols_(cols), floating_(floating), complex_(complex), accId_(accId) {}

  void config() override { hasOutputFcn(true); }

  void generateOutputFcn() override {
    NumRef u = toStaticSingletonMatrix(getInputNumRef(0), 1), y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    if (rows_ < 1 || cols_ < 1) {
      append(y[int64_t(0)] = 0.0, kFile, __LINE__);
      return;
    }
    const Type outT = matrixBaseT(y);
    const Type sumT = floating_ ? outT : getType(accId_);
    NumRef best = localNumVar(sumT, floating_ ? "norm" : "maxSum", kFile, __LINE__);
    NumRef sum = localNumVar(sumT, "columnSum", kFile, __LINE__);
    IdxRef c = localIdxVar(sint32T(), "c", kFile, __LINE__), r = localIdxVar(sint32T(), "r", kFile, __LINE__);
    IdxRef i = localIdxVar(sint32T(), "i", kFile, __LINE__);
    if (floating_)
      append(best = magnitude(u[int64_t(0)], outT), kFile, __LINE__);
    else
      append(best = 0.0, kFile, __LINE__);
    append(i = int64_t(0), kFile, __LINE__);
    beginCFor(c = int64_t(0), c < idxConst(cols_), ++c, kFile, __LINE__);
    append(sum = 0.0, kFile, __LINE__);
    beginCFor(r = int64_t(0), r < idxConst(rows_), ++r, kFile, __LINE__);
    if (floating_) {
      append(sum = magnitude(u[i], outT) + sum, kFile, __LINE__);
    } else {
      beginIf(u[i] < 0.0, kFile, __LINE__);
      append(sum -= u[i], kFile, __LINE__);
      beginElse(kFile, __LINE__);
      append(sum += u[i], kFile, __LINE__);
      endIf(kFile, __LINE__);
    }
    append(++i, kFile, __LINE__);
    endCFor(kFile, __LINE__);
    beginIf(sum > best, kFile, __LINE__);
    append(best = sum, kFile, __LINE__);
    endIf(kFile, __LINE__);
    endCFor(kFile, __LINE__);
    append(y[int64_t(0)] = best, kFile, __LINE__);
  }

 private:
  NumVal magnitude(const NumVal &v, Type t) {
    if (!complex_) return callNumVal(CG::IntrinsicFcn::lookup(context(), CG::Intrinsic::Abs, t), {v});
    const bool single = t == singleT();
    CG::Function *hypot = externFcn(single ? "hypotf" : "hypot", {t, t}, {"x", "y"}, {t});
    return callNumVal(hypot, {complexReal(v), complexImag(v)});
  }

  int rows_, cols_;
  bool floating_, complex_;
  int accId_;
};

}  // namespace

void generateOneNormCode(TesStruct *S, void *cgHandle, int rounding, int overflow, int accId) {
  const int width = tqGetInputPortWidth(S, 0);
  const int *dims = tqGetInputPortDimensions(S, 0);
  const int rows = tqGetInputPortNumDimensions(S, 0) >= 1 && dims ? dims[0] : width;
  const int cols = rows > 0 ? width / rows : 0;
  const int type = tqGetInputPortDataType(S, 0);
  VELCGMatrixOneNorm generator(cgHandle, rounding, overflow, rows, cols, type == 0 || type == 1,
                               tqGetInputPortComplexSignal(S, 0) == 1, accId);
  generator.constructCode();
}

}  // namespace matrixonenorm
