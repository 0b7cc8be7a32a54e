// The row/column sum and product block's generated output function: the reductions of the run
// time as loops over the input, in the accumulator, product-output and intermediate-product types
// of the block's fixed-point settings (the input's type in floating point). The generated
// whole-input sum starts from the first element where the run time starts from zero; both give
// the same value but possibly the sign of a zero result. A variable-size input runs the kernel kind
// the simulation chose at start over the input's current rows and columns, with the simulation's
// fallbacks (fewer than two elements to reduce: a copy; two: one product) and its zero-started
// whole-input sum, and sets the output's current dimensions.
#include "rowcol_velcg.h"

#include <DSPTesCommon.h>
#include <cg/dspcgctx.h>
#include <cg/velcg.h>
#include <cgctx/dspcgctx_helpers.h>
#include <mathshared/cg_helpers.h>

#include "../kernels/rowcol_kernels.h"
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
    // The first product of a reduction is the input's own: a built-in integer input keeps its
    // integer values whatever the model's override, so its product is formed in the product and
    // accumulator types without the override (with the block's modes: the integer is fixed point
    // of its width with fraction length 0), as the simulation's input values form it. Later
    // products start from the intermediate product.
    integerInput_ = inType >= 2 && inType <= 8;
    if (integerInput_) {
      auto ownId = [&](WordFrac w) {
        return DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned, w.wordLength, w.fracLength, 1);
      };
      firstAccType_ = getType(ownId(A), 1, cx);
      firstProdType_ = getType(ownId(P));
    }
  }

  void config() override { hasOutputFcn(true); }
  void output() override;

 private:
  Node *c(int v) { return getVelBlock()->CreateConst(v); }
  Node *v(Node *var) { return appendValueNode(var); }
  // Index arithmetic wraps like plain int32 whatever the block's overflow mode.
  Node *indexOp(const char *op, Node *a, Node *b) { return mathshared::wrappingIndexOp(*this, op, a, b); }
  void setIndex(Node *var, Node *value) { cgBuilder().append(cgBuilder().assignStmt(var, value)); }
  Node *index(const char *name) { return createLocal(name, 6, 1); }
  Node *mul(Node *a, Node *ia, Node *b, Node *ib) {
    if (a == u_ && firstPrdOut_) return cgctx::multiplyInProdType(*this, firstAcc_, firstPrdOut_, a, b, ia, ib);
    return cgctx::multiplyInProdType(*this, acc_, prdOut_, a, b, ia, ib);
  }
  Node *at(Node *var, Node *i) { return elementIfMatrix(v(var), i); }

  void vectorSum(int L);
  void vectorProduct(int L);
  void productPerColumn();
  void productPerRow();
  // A loop extent: a constant (fixed-size input) or the value of a variable (variable-size
  // input), made afresh at each use.
  struct Extent {
    Node *var = nullptr;
    int constant = 0;
  };
  Node *bound(const Extent &e) { return e.var ? v(e.var) : c(e.constant); }
  void sumPerColumn(const Extent &rows, const Extent &cols);
  void sumPerRow(const Extent &rows, const Extent &cols);
  void variableSizeOutput();
  // Runtime-bound loops of the variable-size kinds, over rows r and columns c (locals).
  void varCopy(Node *n);
  void varSumAll(Node *n);
  void varProdPerRow(Node *r, Node *c);
  void varProdPerColumn(Node *r, Node *c);
  void varProdAll(Node *n);
  Node *cmp(const char *op, Node *a, int b) { return appendNode(op, {v(a), c(b)}); }

  TesStruct *block_;
  int rows_ = 1, cols_ = 1;
  Type accType_, prodType_, interType_;
  bool integerInput_ = false;
  Type firstAccType_, firstProdType_;  // the first product's types, for an integer input
  Node *u_ = nullptr, *y_ = nullptr, *acc_ = nullptr, *prdOut_ = nullptr, *prdIn_ = nullptr;
  Node *firstAcc_ = nullptr, *firstPrdOut_ = nullptr;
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

void VELCGMSumProd::sumPerColumn(const Extent &rows, const Extent &cols) {
  Node *offset = index("offset"), *uIdx = index("uIdx"), *i = index("i"), *j = index("j");
  setIndex(offset, c(0));
  beginFor(j, c(0), bound(cols));
  castAssign(acc_, nullptr, at(u_, v(offset)));
  beginFor(i, c(1), bound(rows));
  setIndex(uIdx, indexOp("+", v(offset), v(i)));
  plusEq(acc_, at(u_, v(uIdx)));
  endFor(i, 1);
  castAssign(y_, v(j), v(acc_));
  setIndex(offset, indexOp("+", v(offset), bound(rows)));
  endFor(j, 1);
}

void VELCGMSumProd::sumPerRow(const Extent &rows, const Extent &cols) {
  Node *uIdx = index("uIdx"), *i = index("i"), *j = index("j");
  beginFor(j, c(0), bound(rows));
  castAssign(acc_, nullptr, at(u_, v(j)));
  beginFor(i, c(1), bound(cols));
  setIndex(uIdx, indexOp("+", indexOp("*", v(i), bound(rows)), v(j)));
  plusEq(acc_, at(u_, v(uIdx)));
  endFor(i, 1);
  castAssign(y_, v(j), v(acc_));
  endFor(j, 1);
}

void VELCGMSumProd::varCopy(Node *n) {
  Node *i = index("i");
  beginFor(i, c(0), v(n));
  castAssign(y_, v(i), at(u_, v(i)));
  endFor(i, 1);
}

void VELCGMSumProd::varSumAll(Node *n) {
  Node *i = index("i");
  castAssign(acc_, nullptr, c(0));
  beginFor(i, c(0), v(n));
  plusEq(acc_, at(u_, v(i)));
  endFor(i, 1);
  castAssign(y_, c(0), v(acc_));
}

void VELCGMSumProd::varProdPerRow(Node *r, Node *cols) {
  Node *idx0 = index("idx0"), *uIdx = index("uIdx"), *last = index("last"), *i = index("i"), *j = index("j");
  setIndex(idx0, c(0));
  beginFor(j, c(0), v(r));
  setIndex(uIdx, indexOp("+", v(j), v(r)));
  getVelBlock()->ifBegin(cmp("==", cols, 2));
  castAssign(y_, v(j), mul(u_, v(j), u_, v(uIdx)));
  Else();
  castAssign(prdIn_, nullptr, mul(u_, v(j), u_, v(uIdx)));
  beginFor(i, c(2), indexOp("-", v(cols), c(1)));
  setIndex(uIdx, indexOp("+", v(j), indexOp("*", v(i), v(r))));
  castAssign(prdIn_, nullptr, mul(prdIn_, v(idx0), u_, v(uIdx)));
  endFor(i, 1);
  setIndex(last, indexOp("+", v(j), indexOp("*", indexOp("-", v(cols), c(1)), v(r))));
  castAssign(y_, v(j), mul(prdIn_, v(idx0), u_, v(last)));
  EndIf();
  endFor(j, 1);
}

void VELCGMSumProd::varProdPerColumn(Node *r, Node *cols) {
  Node *idx0 = index("idx0"), *offset = index("offset"), *uIdx = index("uIdx"), *i = index("i"), *j = index("j");
  setIndex(idx0, c(0));
  setIndex(offset, c(0));
  beginFor(j, c(0), v(cols));
  setIndex(uIdx, indexOp("+", v(offset), c(1)));
  getVelBlock()->ifBegin(cmp("==", r, 2));
  castAssign(y_, v(j), mul(u_, v(offset), u_, v(uIdx)));
  Else();
  castAssign(prdIn_, nullptr, mul(u_, v(offset), u_, v(uIdx)));
  beginFor(i, c(2), indexOp("-", v(r), c(1)));
  setIndex(uIdx, indexOp("+", v(offset), v(i)));
  castAssign(prdIn_, nullptr, mul(prdIn_, v(idx0), u_, v(uIdx)));
  endFor(i, 1);
  setIndex(uIdx, indexOp("+", v(offset), indexOp("-", v(r), c(1))));
  castAssign(y_, v(j), mul(prdIn_, v(idx0), u_, v(uIdx)));
  EndIf();
  setIndex(offset, indexOp("+", v(offset), v(r)));
  endFor(j, 1);
}

void VELCGMSumProd::varProdAll(Node *n) {
  Node *idx0 = index("idx0"), *idx1 = index("idx1"), *i = index("i"), *last = index("last");
  setIndex(idx0, c(0));
  setIndex(idx1, c(1));
  getVelBlock()->ifBegin(cmp("==", n, 2));
  castAssign(y_, c(0), mul(u_, v(idx0), u_, v(idx1)));
  Else();
  castAssign(prdIn_, nullptr, mul(u_, v(idx0), u_, v(idx1)));
  beginFor(i, c(2), indexOp("-", v(n), c(1)));
  castAssign(prdIn_, nullptr, mul(prdIn_, v(idx0), u_, v(i)));
  endFor(i, 1);
  setIndex(last, indexOp("-", v(n), c(1)));
  castAssign(y_, c(0), mul(prdIn_, v(idx0), u_, v(last)));
  EndIf();
}

void VELCGMSumProd::variableSizeOutput() {
  namespace k = kernels;
  VELCG::CGIR_Block_IF &b = *getVelBlock();
  const bool oneD = isInput1D(block_);
  k::KindQuery q;
  q.product = isProduct(block_);
  q.direction = paramInt(block_, param::kDirection);
  q.input1D = oneD;
  q.rows = rows_;
  q.cols = cols_;
  q.variableSize = true;
  const k::MSumProdKernelKind kind = k::chooseKind(q);
  Node *r = index("rows"), *cols = index("cols"), *n = index("n");
  setIndex(r, getDimSizeVar(0, 0));
  setIndex(cols, oneD ? c(cols_) : getDimSizeVar(0, 1));
  setIndex(n, indexOp("*", v(r), v(cols)));
  const bool perRow = kind == k::SumPerRow || kind == k::ProdPerRow;
  const bool perColumn = kind == k::SumPerColumn || kind == k::ProdPerColumn;
  const bool whole = kind == k::SumAll || kind == k::ProdAll;
  b.setOutputDim(0, 0, perColumn || whole ? c(1) : v(r));
  if (!oneD) b.setOutputDim(0, 1, perRow || whole ? c(1) : v(cols));
  // The reduced length below two: the input is copied; no element at all: the sum is 0 and the
  // product 1.
  Node *length = perRow ? cols : perColumn ? r : n;
  if (kind != k::Copy && kind != k::InPlace) {
    b.ifBegin(cmp("<", length, 2));
    b.ifBegin(cmp("==", length, 0));
    Node *i = index("i");
    beginFor(i, c(0), perRow ? v(r) : perColumn ? v(cols) : c(1));
    castAssign(y_, v(i), c(k::isProductKind(kind) ? 1 : 0));
    endFor(i, 1);
    Else();
    varCopy(n);
    EndIf();
    Else();
  }
  switch (kind) {
    case k::SumPerRow: sumPerRow({.var = r}, {.var = cols}); break;
    case k::SumPerColumn: sumPerColumn({.var = r}, {.var = cols}); break;
    case k::SumAll: varSumAll(n); break;
    case k::ProdPerRow: varProdPerRow(r, cols); break;
    case k::ProdPerColumn: varProdPerColumn(r, cols); break;
    case k::ProdAll: varProdAll(n); break;
    default: varCopy(n); break;
  }
  if (kind != k::Copy && kind != k::InPlace) EndIf();
}

void VELCGMSumProd::output() {
  const bool product = isProduct(block_);
  acc_ = createLocal("acc", accType_, 1);
  if (product) {
    prdOut_ = createLocal("prdOut", prodType_, 1);
    prdIn_ = createLocal("prdIn", interType_, 1);
    if (integerInput_) {
      firstAcc_ = createLocal("acc0", firstAccType_, 1);
      firstPrdOut_ = createLocal("prdOut0", firstProdType_, 1);
    }
  }
  u_ = getInputRef(0);
  y_ = getOutputVar(0);
  if (tqGetInputPortDimensionsMode(block_, 0) == 1) return variableSizeOutput();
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
  const Extent rows{.constant = rows_}, cols{.constant = cols_};
  return perColumn ? sumPerColumn(rows, cols) : sumPerRow(rows, cols);
}

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  VELCGMSumProd generator(S, cgHandle);
  generator.constructCode();
}

}  // namespace rowcolsumprod
