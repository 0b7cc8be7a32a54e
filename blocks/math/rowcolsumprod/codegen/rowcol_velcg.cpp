// The row/column sum and product block's generated output function: the reductions of the run
// time as loops over the input, in the accumulator, product-output and intermediate-product types
// of the block's fixed-point settings (the input's type in floating point). The generated
// whole-input sum starts from the first element where the run time starts from zero; both give
// the same value but possibly the sign of a zero result.
#include "rowcol_velcg.h"

#include <DSPTesCommon.h>
#include <cg/dspcgctx.h>
#include <cgctx/dspcgctx_helpers.h>

#include "../rowcol_params.h"

namespace rowcolsumprod {

namespace {

using CG::Node;
using CG::Type;

constexpr int kOverride = 2;

class VELCGMSumProd : public DSPCGCtx {
 public:
  VELCGMSumProd(TesStruct *S, void *handle) : DSPCGCtx(handle, roundingCode(S), overflowCode(S)), block_(S) {
    rows_ = inputRows(S);
    cols_ = inputCols(S);
    const int inType = tqGetInputPortDataType(S, 0);
    const int cx = tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0;
    if (DSPTesCommon::isInputFloat(S, 0)) {
      accType_ = interType_ = getType(inType, 1, cx);
      prodType_ = getType(inType);
      return;
    }
    const int isSigned = DSPTesCommon::dspGetInputPortSignedStatus(S, 0);
    auto id = [&](WordFrac w) {
      return DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned, w.wordLength, w.fracLength, kOverride);
    };
    if (!isProduct(S)) {
      const int a = id(accumulatorSetting(S));
      accType_ = interType_ = getType(a, 1, cx);
      prodType_ = getType(a);
      return;
    }
    const WordFrac I = intermediateProductSetting(S), P = productOutputSetting(S);
    const WordFrac A = cx ? accumulatorSetting(S) : P;
    accType_ = getType(id(A), 1, cx);
    prodType_ = getType(id(P));
    interType_ = getType(id(I), 1, cx);
  }

  void config() override { hasOutputFcn(true); }
  void output() override;

 private:
  Node *c(int v) { return getVelBlock()->CreateConst(v); }
  Node *v(Node *var) { return appendValueNode(var); }
  // Index arithmetic wraps like plain int32 whatever the block's overflow mode.
  Node *indexOp(const char *op, Node *a, Node *b) {
    CG::Builder &builder = cgBuilder();
    const int overflow = builder.overflowMode();
    builder.setOverflowMode(0);
    Node *n = appendBinaryOp(op, a, b);
    builder.setOverflowMode(overflow);
    return n;
  }
  void setIndex(Node *var, Node *value) { cgBuilder().append(cgBuilder().assignStmt(var, value)); }
  Node *index(const char *name) { return createLocal(name, 6, 1); }
  Node *mul(Node *a, Node *ia, Node *b, Node *ib) {
    return cgctx::multiplyInProdType(*this, acc_, prdOut_, a, b, ia, ib);
  }
  Node *at(Node *var, Node *i) { return elementIfMatrix(v(var), i); }

  void vectorSum(int L);
  void vectorProduct(int L);
  void productPerColumn();
  void productPerRow();
  void sumPerColumn();
  void sumPerRow();

  TesStruct *block_;
  int rows_ = 1, cols_ = 1;
  Type accType_, prodType_, interType_;
  Node *u_ = nullptr, *y_ = nullptr, *acc_ = nullptr, *prdOut_ = nullptr, *prdIn_ = nullptr;
};

void VELCGMSumProd::vectorSum(int L) {
  Node *i = index("i");
  castAssign(acc_, nullptr, at(u_, c(0)));
  beginFor(i, c(1), c(L));
  plusEq(acc_, at(u_, v(i)));
  endFor(i, 1);
  castAssign(y_, nullptr, v(acc_));
}

void VELCGMSumProd::vectorProduct(int L) {
  Node *idx0 = index("idx0"), *idx1 = index("idx1"), *i = index("i");
  setIndex(idx0, c(0));
  setIndex(idx1, c(1));
  Node *e = mul(u_, v(idx0), u_, v(idx1));
  if (L != 2) {
    castAssign(prdIn_, nullptr, e);
    beginFor(i, c(2), c(L - 1));
    castAssign(prdIn_, nullptr, mul(prdIn_, v(idx0), u_, v(i)));
    endFor(i, 1);
    e = mul(prdIn_, v(idx0), u_, v(i));
  }
  castAssign(y_, nullptr, e);
}

void VELCGMSumProd::productPerColumn() {
  Node *idx0 = index("idx0"), *offset = index("offset"), *uIdx = index("uIdx"), *i = index("i"), *j = index("j");
  setIndex(idx0, c(0));
  setIndex(offset, c(0));
  beginFor(j, c(0), c(cols_));
  setIndex(uIdx, indexOp("+", v(offset), c(1)));
  Node *e = mul(u_, v(offset), u_, v(uIdx));
  if (rows_ != 2) {
    castAssign(prdIn_, nullptr, e);
    beginFor(i, c(2), c(rows_ - 1));
    setIndex(uIdx, indexOp("+", v(offset), v(i)));
    castAssign(prdIn_, nullptr, mul(prdIn_, v(idx0), u_, v(uIdx)));
    endFor(i, 1);
    setIndex(uIdx, indexOp("+", v(offset), v(i)));
    e = mul(prdIn_, v(idx0), u_, v(uIdx));
  }
  castAssign(y_, v(j), e);
  setIndex(offset, indexOp("+", v(offset), c(rows_)));
  endFor(j, 1);
}

void VELCGMSumProd::productPerRow() {
  Node *idx0 = index("idx0"), *uIdx = index("uIdx"), *i = index("i"), *j = index("j");
  setIndex(idx0, c(0));
  beginFor(j, c(0), c(rows_));
  setIndex(uIdx, indexOp("+", v(j), c(rows_)));
  Node *e = mul(u_, v(j), u_, v(uIdx));
  if (cols_ != 2) {
    castAssign(prdIn_, nullptr, e);
    beginFor(i, c(2), c(cols_ - 1));
    setIndex(uIdx, indexOp("+", v(j), indexOp("*", v(i), c(rows_))));
    castAssign(prdIn_, nullptr, mul(prdIn_, v(idx0), u_, v(uIdx)));
    endFor(i, 1);
    setIndex(uIdx, indexOp("+", v(j), indexOp("*", v(i), c(rows_))));
    e = mul(prdIn_, v(idx0), u_, v(uIdx));
  }
  castAssign(y_, v(j), e);
  endFor(j, 1);
}

void VELCGMSumProd::sumPerColumn() {
  Node *offset = index("offset"), *uIdx = index("uIdx"), *i = index("i"), *j = index("j");
  setIndex(offset, c(0));
  beginFor(j, c(0), c(cols_));
  castAssign(acc_, nullptr, at(u_, v(offset)));
  beginFor(i, c(1), c(rows_));
  setIndex(uIdx, indexOp("+", v(offset), v(i)));
  plusEq(acc_, at(u_, v(uIdx)));
  endFor(i, 1);
  castAssign(y_, v(j), v(acc_));
  setIndex(offset, indexOp("+", v(offset), c(rows_)));
  endFor(j, 1);
}

void VELCGMSumProd::sumPerRow() {
  Node *uIdx = index("uIdx"), *i = index("i"), *j = index("j");
  beginFor(j, c(0), c(rows_));
  castAssign(acc_, nullptr, at(u_, v(j)));
  beginFor(i, c(1), c(cols_));
  setIndex(uIdx, indexOp("+", indexOp("*", v(i), c(rows_)), v(j)));
  plusEq(acc_, at(u_, v(uIdx)));
  endFor(i, 1);
  castAssign(y_, v(j), v(acc_));
  endFor(j, 1);
}

void VELCGMSumProd::output() {
  const bool product = isProduct(block_);
  acc_ = createLocal("acc", accType_, 1);
  if (product) {
    prdOut_ = createLocal("prdOut", prodType_, 1);
    prdIn_ = createLocal("prdIn", interType_, 1);
  }
  u_ = getInputRef(0);
  y_ = getOutputVar(0);
  const int dir = paramInt(block_, param::kDirection);
  const bool oneD = isInput1D(block_);
  const bool perRow = dir == kPerRow && !oneD, perColumn = dir == kPerColumn || (oneD && dir != kWhole);
  if (rows_ * cols_ == 1 || (perRow && cols_ == 1) || (perColumn && rows_ == 1)) {
    castAssign(y_, nullptr, v(u_));
    return;
  }
  if (rows_ == 1 || cols_ == 1) {
    const int L = rows_ > cols_ ? rows_ : cols_;
    return product ? vectorProduct(L) : vectorSum(L);
  }
  if (product) {
    if (dir == kWhole) return vectorProduct(rows_ * cols_);
    return perColumn ? productPerColumn() : productPerRow();
  }
  if (dir == kWhole) return vectorSum(rows_ * cols_);
  return perColumn ? sumPerColumn() : sumPerRow();
}

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  VELCGMSumProd generator(S, cgHandle);
  generator.constructCode();
}

}  // namespace rowcolsumprod
