// The cumulative sum and product block's generated initialize and output functions: the running
// state and reset state set as the initial conditions set them, and the kernels of the run time
// in the same order of operations, in the block's accumulator, product-output and
// intermediate-product types (the input's type in floating point).
#include "cumsum_velcg.h"

#include <DSPTesCommon.h>
#include <cg/dspcgctx.h>
#include <cgctx/dspcgctx_helpers.h>
#include <mathshared/cg_helpers.h>
#include <mathshared/velcg_eph.h>

#include "../cumsum_cache.h"
#include "../cumsum_params.h"

namespace cumsumprod {

namespace {

using CG::Node;
using CG::Type;

constexpr int kOverride = 2;
constexpr int kOutputFcn = 2;

class VELCGCumSumProd : public DSPCGCtx {
 public:
  VELCGCumSumProd(TesStruct *S, void *handle, const CumSumProdBlockData &d)
      : DSPCGCtx(handle, roundingCode(S), overflowCode(S)), block_(S), d_(d),
        eph_(handle, resetMode(S), 1, d.ephPState, d.portDataEPH, this) {
    rows_ = inputRows(S);
    cols_ = inputCols(S);
    running_ = isRunningMode(S);
    product_ = isProductMode(S);
    complex_ = tqGetInputPortComplexSignal(S, 0) == 1 ? 1 : 0;
    multirate_ = running_ && tqGetNumSampleTimes(S) > 1;
    const int inType = tqGetInputPortDataType(S, 0);
    if (DSPTesCommon::isInputFloat(S, 0)) {
      accId_ = interId_ = inType;
      prodType_ = getType(inType);
      return;
    }
    const int isSigned = DSPTesCommon::dspGetInputPortSignedStatus(S, 0);
    auto id = [&](WordFrac w) {
      return DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned, w.wordLength, w.fracLength, kOverride);
    };
    const WordFrac acc = accumulatorSetting(S);
    if (product_) {
      const int prodId = id(productOutputSetting(S));
      prodType_ = getType(prodId);
      interId_ = id(intermediateProductSetting(S));
      // A real product forms no sum: an accumulator setting without a type stands aside.
      accId_ = acc.wordLength > 0 ? id(acc) : prodId;
      // A product whose left factor is the input is the input's own: a built-in integer input
      // keeps its integer values whatever the model's override, so that product is formed in the
      // product and accumulator types without the override (with the block's modes: the integer
      // is fixed point of its width with fraction length 0), as the simulation's input values
      // form it.
      if (inType >= 2 && inType <= 8) {
        auto ownId = [&](WordFrac w) {
          return DSPTesCommon::dspGetFixPtDataTypeIDFromAttribs(S, isSigned, w.wordLength, w.fracLength, 1);
        };
        firstProdType_ = getType(ownId(productOutputSetting(S)));
        firstAccType_ = getType(acc.wordLength > 0 ? ownId(acc) : ownId(productOutputSetting(S)), 1, complex_);
        integerInput_ = true;
      }
    } else {
      accId_ = interId_ = id(acc);
    }
  }

  void config() override { mathshared::configOutputAndInitialize(*this); }
  void initialize() override;
  void output() override;

 private:
  Node *c(int k) { return getVelBlock()->CreateConst(k); }
  Node *v(Node *var) { return appendValueNode(var); }
  Node *at(Node *var, Node *i) { return elementIfMatrix(v(var), i); }
  Node *indexOp(const char *op, Node *a, Node *b) { return mathshared::wrappingIndexOp(*this, op, a, b); }
  void setIndex(Node *var, Node *value) { cgBuilder().append(cgBuilder().assignStmt(var, value)); }
  void step(Node *var, int by) { setIndex(var, indexOp("+", v(var), c(by))); }
  Node *index(const char *name) { return createLocal(name, 6, 1); }
  Node *mul(Node *a, Node *ia, Node *b, Node *ib) {
    if (a == u_ && firstPrdOut_) return cgctx::multiplyInProdType(*this, firstAcc_, firstPrdOut_, a, b, ia, ib);
    return cgctx::multiplyInProdType(*this, acc_, prdOut_, a, b, ia, ib);
  }
  // The product temporary: the accumulator for complex data, the product output for real data.
  Node *P() { return complex_ ? acc_ : prdOut_; }
  void ifBegin(Node *cond) { getVelBlock()->ifBegin(cond); }

  void rateTransitionUpdate();
  Node *resetFlag();
  void declareLocals();
  void body();
  void sumColumns();
  void sumRows();
  void runningSumColumns();
  void runningSumElements();
  void productColumns();
  void productColumnsTwo();
  void productRows();
  void productRowsTwo();
  void runningProductColumns();
  void runningProductElements();

  TesStruct *block_;
  CumSumProdBlockData d_;
  mathshared::VELCGEph eph_;
  int rows_ = 1, cols_ = 1, complex_ = 0;
  bool running_ = false, product_ = false, multirate_ = false;
  int accId_ = 0, interId_ = 0;
  Type prodType_;
  bool integerInput_ = false;
  Type firstProdType_, firstAccType_;  // the types of a product of the input, for an integer input
  Node *firstAcc_ = nullptr, *firstPrdOut_ = nullptr;
  Node *u_ = nullptr, *y_ = nullptr, *acc_ = nullptr, *prdOut_ = nullptr, *prdIn_ = nullptr;
  Node *rcv_ = nullptr, *ucf_ = nullptr, *ic_ = nullptr;
};

void VELCGCumSumProd::initialize() {
  if (!running_) return;
  rcv_ = getDWorkRef(d_.runningCumVal);
  if (product_) {
    castAssign(rcv_, nullptr, c(1));
    ucf_ = getDWorkRef(d_.useCacheFlag);
    castAssign(ucf_, nullptr, c(2));
  } else {
    castAssign(rcv_, nullptr, c(0));
  }
  if (hasResetPort(block_)) eph_.initializeEPH();
}

void VELCGCumSumProd::rateTransitionUpdate() {
  if (!multirate_) return eph_.generateEphPrevStateUpdate();
  if (d_.portDataEPH < 0) return;
  const int input = tqGetSampleTimeTaskID(block_, tqGetInputPortSampleTimeIndex(block_, 0));
  const int reset = tqGetSampleTimeTaskID(block_, tqGetInputPortSampleTimeIndex(block_, 1));
  ifBegin(isSpecialSampleHit(input, reset));
  eph_.generateEphPrevStateUpdate();
  EndIf();
}

// The reset condition, evaluated once into a boolean (the edge detection advances its state).
Node *VELCGCumSumProd::resetFlag() {
  Node *event = createLocal("bEvent", 8, 1);
  castAssign(event, nullptr, eph_.emitResetEventCondition());
  return event;
}

void VELCGCumSumProd::output() {
  if (!multirate_) return body();
  // The body, its locals included, belongs to the input's task.
  const int task = tqGetSampleTimeTaskID(block_, tqGetInputPortSampleTimeIndex(block_, 0));
  startConstructCodeForTID(kOutputFcn, task);
  body();
  endConstructCodeForTID(kOutputFcn, task);
}

void VELCGCumSumProd::declareLocals() {
  u_ = getInputRef(0);
  y_ = getOutputVar(0);
  const int n = rows_ * cols_;
  const bool down = cumulatesDownColumns(block_);
  int accWidth = 1, interWidth = 1;
  if (running_ && product_) interWidth = down && rows_ >= 2 ? cols_ : n;
  if (running_ && !product_) accWidth = down ? cols_ : n;
  acc_ = createLocal("acc", getType(accId_, 1, complex_), accWidth);
  if (product_) {
    prdOut_ = createLocal("prdOut", prodType_, 1);
    prdIn_ = createLocal("prdIn", getType(interId_, 1, complex_), interWidth);
    if (integerInput_) {
      firstAcc_ = createLocal("acc0", firstAccType_, 1);
      firstPrdOut_ = createLocal("prdOut0", firstProdType_, 1);
    }
  }
  if (running_) {
    rcv_ = getDWorkRef(d_.runningCumVal);
    if (d_.useCacheFlag >= 0) ucf_ = getDWorkRef(d_.useCacheFlag);
    if (d_.inputCache >= 0) ic_ = getDWorkRef(d_.inputCache);
  }
}

void VELCGCumSumProd::body() {
  declareLocals();
  switch (chooseKernel(block_)) {
    case kSumColumns: return sumColumns();
    case kSumRows: return sumRows();
    case kRunSumColumns: return runningSumColumns();
    case kRunSumElements: return runningSumElements();
    case kProdColumns: return productColumns();
    case kProdColumnsTwo: return productColumnsTwo();
    case kProdRows: return productRows();
    case kProdRowsTwo: return productRowsTwo();
    case kRunProdColumns: return runningProductColumns();
    case kRunProdElements: return runningProductElements();
    case kCopy: castAssign(y_, nullptr, v(u_)); return;
  }
}

void VELCGCumSumProd::sumColumns() {
  Node *idx = index("index"), *col = index("c"), *row = index("r");
  setIndex(idx, c(0));
  beginFor(col, c(0), c(cols_));
  castAssign(acc_, nullptr, at(u_, v(idx)));
  castAssign(y_, v(idx), v(acc_));
  step(idx, 1);
  beginFor(row, c(1), c(rows_));
  plusEq(acc_, at(u_, v(idx)));
  castAssign(y_, v(idx), v(acc_));
  step(idx, 1);
  endFor(row, 1);
  endFor(col, 1);
}

void VELCGCumSumProd::sumRows() {
  Node *idx = index("index"), *col = index("c"), *row = index("r");
  beginFor(row, c(0), c(rows_));
  setIndex(idx, v(row));
  castAssign(acc_, nullptr, at(u_, v(idx)));
  castAssign(y_, v(idx), v(acc_));
  step(idx, rows_);
  beginFor(col, c(1), c(cols_));
  plusEq(acc_, at(u_, v(idx)));
  castAssign(y_, v(idx), v(acc_));
  step(idx, rows_);
  endFor(col, 1);
  endFor(row, 1);
}

void VELCGCumSumProd::runningSumColumns() {
  rateTransitionUpdate();
  Node *idx = index("index"), *col = index("c"), *row = index("r");
  setIndex(idx, c(0));
  Node *event = resetFlag();
  beginFor(col, c(0), c(cols_));
  castAssign(acc_, v(col), at(rcv_, v(col)));
  ifBegin(v(event));
  castAssign(acc_, v(col), at(u_, v(idx)));
  castAssign(y_, v(idx), at(acc_, v(col)));
  step(idx, 1);
  beginFor(row, c(1), c(rows_));
  cgctx::updateIndexedVar(*this, acc_, v(col), at(u_, v(idx)));
  castAssign(y_, v(idx), at(acc_, v(col)));
  step(idx, 1);
  endFor(row, 1);
  Else();
  beginFor(row, c(0), c(rows_));
  cgctx::updateIndexedVar(*this, acc_, v(col), at(u_, v(idx)));
  castAssign(y_, v(idx), at(acc_, v(col)));
  step(idx, 1);
  endFor(row, 1);
  EndIf();
  castAssign(rcv_, v(col), at(acc_, v(col)));
  endFor(col, 1);
}

void VELCGCumSumProd::runningSumElements() {
  rateTransitionUpdate();
  Node *event = resetFlag();
  Node *i = index("index");
  const int n = rows_ * cols_;
  ifBegin(v(event));
  beginFor(i, c(0), c(n));
  castAssign(acc_, v(i), at(u_, v(i)));
  castAssign(y_, v(i), at(acc_, v(i)));
  castAssign(rcv_, v(i), at(acc_, v(i)));
  endFor(i, 1);
  Else();
  beginFor(i, c(0), c(n));
  castAssign(acc_, v(i), at(rcv_, v(i)));
  cgctx::updateIndexedVar(*this, acc_, v(i), at(u_, v(i)));
  castAssign(y_, v(i), at(acc_, v(i)));
  castAssign(rcv_, v(i), at(acc_, v(i)));
  endFor(i, 1);
  EndIf();
}

void VELCGCumSumProd::productColumns() {
  Node *idx = index("index"), *idx1 = index("index1"), *idx0 = index("idx0"), *col = index("c"), *row = index("r");
  setIndex(idx, c(0));
  setIndex(idx0, c(0));
  beginFor(col, c(0), c(cols_));
  castAssign(y_, v(idx), at(u_, v(idx)));
  setIndex(idx1, v(idx));
  step(idx, 1);
  castAssign(P(), nullptr, mul(u_, v(idx), u_, v(idx1)));
  castAssign(prdIn_, nullptr, v(P()));
  castAssign(y_, v(idx), v(P()));
  step(idx, 1);
  beginFor(row, c(2), c(rows_ - 1));
  castAssign(P(), nullptr, mul(prdIn_, v(idx0), u_, v(idx)));
  castAssign(prdIn_, nullptr, v(P()));
  castAssign(y_, v(idx), v(P()));
  step(idx, 1);
  endFor(row, 1);
  castAssign(y_, v(idx), mul(prdIn_, v(idx0), u_, v(idx)));
  step(idx, 1);
  endFor(col, 1);
}

void VELCGCumSumProd::productColumnsTwo() {
  Node *idx = index("index"), *idx1 = index("index1"), *col = index("c");
  setIndex(idx, c(0));
  beginFor(col, c(0), c(cols_));
  castAssign(y_, v(idx), at(u_, v(idx)));
  setIndex(idx1, v(idx));
  step(idx, 1);
  castAssign(y_, v(idx), mul(u_, v(idx1), u_, v(idx)));
  step(idx, 1);
  endFor(col, 1);
}

void VELCGCumSumProd::productRows() {
  Node *idx = index("index"), *idx1 = index("index1"), *idx0 = index("idx0"), *col = index("c"), *row = index("r");
  setIndex(idx0, c(0));
  beginFor(row, c(0), c(rows_));
  setIndex(idx, v(row));
  castAssign(y_, v(idx), at(u_, v(idx)));
  setIndex(idx1, v(idx));
  step(idx, rows_);
  castAssign(P(), nullptr, mul(u_, v(idx), u_, v(idx1)));
  castAssign(prdIn_, nullptr, v(P()));
  castAssign(y_, v(idx), v(P()));
  step(idx, rows_);
  beginFor(col, c(2), c(cols_ - 1));
  castAssign(P(), nullptr, mul(prdIn_, v(idx0), u_, v(idx)));
  castAssign(prdIn_, nullptr, v(P()));
  castAssign(y_, v(idx), v(P()));
  step(idx, rows_);
  endFor(col, 1);
  castAssign(y_, v(idx), mul(prdIn_, v(idx0), u_, v(idx)));
  endFor(row, 1);
}

void VELCGCumSumProd::productRowsTwo() {
  Node *idx1 = index("index1"), *idx2 = index("index2"), *row = index("r");
  setIndex(idx1, c(0));
  setIndex(idx2, c(rows_));
  beginFor(row, c(0), c(rows_));
  castAssign(y_, v(idx1), at(u_, v(idx1)));
  castAssign(y_, v(idx2), mul(u_, v(idx1), u_, v(idx2)));
  step(idx1, 1);
  step(idx2, 1);
  endFor(row, 1);
}

void VELCGCumSumProd::runningProductColumns() {
  Node *idx = index("index"), *idx1 = index("index1"), *start = index("start"), *last = index("last");
  Node *col = index("c"), *row = index("r");
  setIndex(idx, c(0));
  setIndex(start, c(0));
  setIndex(last, c(rows_));
  rateTransitionUpdate();
  Node *event = resetFlag();
  beginFor(col, c(0), c(cols_));
  castAssign(prdIn_, v(col), at(rcv_, v(col)));
  ifBegin(appendBinaryOp("||", appendBinaryOp("!=", v(ucf_), c(0)), v(event)));
  setIndex(start, c(2));
  castAssign(y_, v(idx), at(u_, v(idx)));
  setIndex(idx1, v(idx));
  step(idx, 1);
  castAssign(P(), nullptr, mul(u_, v(idx), u_, v(idx1)));
  castAssign(prdIn_, v(col), v(P()));
  castAssign(y_, v(idx), v(P()));
  step(idx, 1);
  EndIf();
  cgctx::beginWhileWithInit(*this, row, v(start), v(last), "<");
  castAssign(P(), nullptr, mul(prdIn_, v(col), u_, v(idx)));
  castAssign(prdIn_, v(col), v(P()));
  castAssign(y_, v(idx), v(P()));
  step(idx, 1);
  step(row, 1);
  endWhile();
  castAssign(rcv_, v(col), at(prdIn_, v(col)));
  endFor(col, 1);
  ifBegin(appendBinaryOp("!=", v(ucf_), c(0)));
  castAssign(ucf_, nullptr, c(0));
  EndIf();
}

void VELCGCumSumProd::runningProductElements() {
  rateTransitionUpdate();
  Node *event = resetFlag();
  Node *i = index("index");
  const int n = rows_ * cols_;
  ifBegin(appendBinaryOp("||", appendBinaryOp("==", v(ucf_), c(2)), v(event)));
  castAssign(ic_, nullptr, v(u_));
  castAssign(y_, nullptr, v(u_));
  castAssign(ucf_, nullptr, c(1));
  Else();
  ifBegin(appendBinaryOp("==", v(ucf_), c(1)));
  beginFor(i, c(0), c(n));
  castAssign(P(), nullptr, mul(u_, v(i), ic_, v(i)));
  castAssign(prdIn_, v(i), v(P()));
  castAssign(y_, v(i), v(P()));
  castAssign(rcv_, v(i), at(prdIn_, v(i)));
  endFor(i, 1);
  castAssign(ucf_, nullptr, c(0));
  Else();
  beginFor(i, c(0), c(n));
  castAssign(prdIn_, v(i), at(rcv_, v(i)));
  castAssign(ic_, v(i), at(u_, v(i)));
  castAssign(P(), nullptr, mul(prdIn_, v(i), u_, v(i)));
  castAssign(prdIn_, v(i), v(P()));
  castAssign(y_, v(i), v(P()));
  castAssign(rcv_, v(i), at(prdIn_, v(i)));
  endFor(i, 1);
  EndIf();
  EndIf();
}

}  // namespace

void mdlVELCG(TesStruct *S, void *cgHandle) {
  const auto *d = static_cast<const CumSumProdBlockData *>(tqGetUserData(S));
  if (!d) return;
  VELCGCumSumProd generator(S, cgHandle, *d);
  generator.constructCode();
}

}  // namespace cumsumprod
